#pragma once

#include "screens/remote/command_line_controller.h"
#include "screens/remote/node_contact_watch.h"
#include "ui/screen_state.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the repeater and room server management screens share: the node's
// row for the subtitle, the selected tab, the app bar's menu of the selected
// tab (entries {"action", "text", "checkable", "checked"}), the command
// line's controller and the deletion of the command history. Each tab's
// state is made and owned by the screen's state, for its node and role.
class ManagementScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The base of the remote-management states")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(QString publicKeyHex READ publicKeyHex CONSTANT)
    Q_PROPERTY(bool admin READ isAdmin CONSTANT)
    Q_PROPERTY(QStringList tabs READ tabs CONSTANT)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab NOTIFY currentTabChanged)
    Q_PROPERTY(QVariantList menuEntries READ menuEntries NOTIFY menuChanged)
    // The menu button's name for a screen reader: its entries' texts.
    Q_PROPERTY(QString menuName READ menuName NOTIFY menuChanged)
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY currentTabChanged)
    // "admin", "guest" or empty.
    Q_PROPERTY(QString bannerKind READ bannerKind NOTIFY currentTabChanged)
    Q_PROPERTY(CommandLineController *controller READ controller CONSTANT)
public:
    ~ManagementScreenState() override;

    Q_INVOKABLE void triggerMenu(const QString &action);

    virtual QString title() const = 0;
    QString subtitle() const;
    QString publicKeyHex() const;
    const QByteArray &publicKey() const { return _publicKey; }
    bool isAdmin() const { return _admin; }
    std::optional<int> firmwareLevel() const { return _firmwareLevel; }
    virtual QStringList tabs() const = 0;
    int currentTab() const { return _currentTab; }
    void setCurrentTab(int tab);
    virtual QVariantList menuEntries() const = 0;
    QString menuName() const;
    virtual QString bannerText() const { return QString(); }
    virtual QString bannerKind() const { return QString(); }
    CommandLineController *controller() { return &_controller; }
    const std::optional<Contact> &contact() const { return _watch.contact(); }

Q_SIGNALS:
    void contactChanged();
    void currentTabChanged();
    void menuChanged();

protected:
    ManagementScreenState(int firstTab, QByteArray publicKey, bool admin, std::optional<int> firmwareLevel,
                          QObject *parent);

    virtual void runMenuAction(const QString &action);
    static QVariantMap menuEntry(const QString &action, const QString &text, std::optional<bool> checked = {});

private:
    OwnedTask<void> deleteCommandHistory();

    const QByteArray _publicKey;
    const bool _admin;
    const std::optional<int> _firmwareLevel;
    int _currentTab;
    CommandLineController _controller;
    NodeContactWatch _watch{NodeContactWatch::Mode::Store};
};
