#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/node_setting_screen_state.h"
#include "screens/remote/region_replies.h"
#include "screens/remote/repeater_default_region_scope_screen.h"

#include <QString>
#include <QStringList>

// The form that reads ("region default") and sets a repeater's default
// region scope; nothing is sent before its refresh or tick is pressed.
class RepeaterDefaultRegionScopeScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString scope READ scope WRITE setScope NOTIFY scopeChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY busyActionsChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY busyActionsChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
    // The three lines under the banner, "• " before each.
    Q_PROPERTY(QStringList notes READ notes CONSTANT)
public:
    using Screen = RepeaterDefaultRegionScopeScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit RepeaterDefaultRegionScopeScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void getDefaultRegionScope();
    Q_INVOKABLE void setDefaultRegionScope();

    QString scope() const { return _scope; }
    void setScope(const QString &scope);
    bool isLoading() const { return isActionBusy(QStringLiteral("load")); }
    bool isSaving() const { return isActionBusy(QStringLiteral("save")); }
    static int maxCharacters() { return RegionReplies::maxRegionNameBytes; }
    static QStringList notes();

Q_SIGNALS:
    void scopeChanged();

private:
    QString _scope;
};
