/*
 * Declares the add-region form, whose single piece of state is the typed name. The field keeps the
 * text as typed; lower-casing and the "#" are applied when save() runs, so the property never
 * shows them.
 */
#pragma once

#include "navigation/screen_registry.h"
#include "screens/remote/node_setting_screen_state.h"
#include "screens/remote/region_replies.h"
#include "screens/remote/repeater_add_region_screen.h"

#include <QString>

// The form that adds one region: the name lower-cased with "#" in front,
// checked, then sent as "region put #NAME".
class RepeaterAddRegionScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(bool saving READ isSaving NOTIFY busyActionsChanged)
    Q_PROPERTY(int maxCharacters READ maxCharacters CONSTANT)
    Q_PROPERTY(QString hint READ hint CONSTANT)
public:
    using Screen = RepeaterAddRegionScreen;
    using Args = Screen::Args;
    using Result = Screen::Result;
    static const ScreenRegistration &registration;

    explicit RepeaterAddRegionScreenState(Args args, QObject *parent = nullptr);

    Q_INVOKABLE void save();

    QString name() const { return _name; }
    void setName(const QString &name);
    // The key has to equal the one save() gives runNodeAction(), or the property would not follow
    // that action.
    bool isSaving() const { return isActionBusy(QStringLiteral("save")); }
    // Equals the byte limit of the finished name, which includes the "#".
    static int maxCharacters() { return RegionReplies::maxRegionNameBytes; }
    static QString hint() { return QStringLiteral("e.g: new-zealand"); }

Q_SIGNALS:
    void nameChanged();

private:
    QString _name;
};
