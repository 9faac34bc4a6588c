#pragma once

#include "screens/remote/node_setting_screen_state.h"

#include <QString>

// A mode of a node that is on or off ("get SETTING", "set SETTING on|off"):
// unknown until the first fetch or change. A fetch reads anything but
// exactly "on" as off; a change the node does not answer with "OK" leaves
// the mode as it was.
class NodeModeScreenState : public NodeSettingScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A screen's state is made by the navigator.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString modeTitle READ modeTitle CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)
    // "enabled", "disabled" or "unknown".
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY modeChanged)
    Q_PROPERTY(bool fetching READ isFetching NOTIFY busyActionsChanged)
    Q_PROPERTY(bool enabling READ isEnabling NOTIFY busyActionsChanged)
    Q_PROPERTY(bool disabling READ isDisabling NOTIFY busyActionsChanged)
public:
    Q_INVOKABLE void getMode();
    Q_INVOKABLE void enable();
    Q_INVOKABLE void disable();

    QString title() const { return _texts.title; }
    QString modeTitle() const { return _texts.modeTitle; }
    QString description() const { return _texts.description; }
    QString mode() const;
    QString statusText() const;
    std::optional<bool> isOn() const { return _on; }
    bool isFetching() const { return isActionBusy(QStringLiteral("get")); }
    bool isEnabling() const { return isActionBusy(QStringLiteral("enable")); }
    bool isDisabling() const { return isActionBusy(QStringLiteral("disable")); }

Q_SIGNALS:
    void modeChanged();

protected:
    struct Texts {
        QString title;
        QString modeTitle;
        QString description;
    };
    NodeModeScreenState(QByteArray publicKey, QString setting, Texts texts, QObject *parent);

    // A list line of a description: "- " and the item.
    static QString item(const QString &text) { return QStringLiteral("- ") + text; }

private:
    void setMode(const QString &action, bool on);
    void setOn(bool on);

    const QString _setting;
    const Texts _texts;
    std::optional<bool> _on;
};
