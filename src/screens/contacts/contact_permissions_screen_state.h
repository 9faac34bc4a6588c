#pragma once

#include "database/rows/contact.h"
#include "navigation/screen_registry.h"
#include "screens/remote/node_contact_watch.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// What the own radio grants one contact: telemetry, its location and
// environment parts, and (chat users only) the remote command line. The
// choices are read from the radio when the screen opens and written back by
// save, which keeps the favourite mark and takes the contact's other fields
// from its stored row. Saving waits for the read: the choices are all "No"
// until the radio has answered; the screen is busy while it writes.
class ContactPermissionsScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY contactChanged)
    Q_PROPERTY(bool showRemoteCli READ showRemoteCli NOTIFY contactChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(bool allowTelemetryBase READ allowTelemetryBase WRITE setAllowTelemetryBase NOTIFY choicesChanged)
    Q_PROPERTY(
        bool allowTelemetryLocation READ allowTelemetryLocation WRITE setAllowTelemetryLocation NOTIFY choicesChanged)
    Q_PROPERTY(bool allowTelemetryEnvironment READ allowTelemetryEnvironment WRITE setAllowTelemetryEnvironment NOTIFY
                   choicesChanged)
    Q_PROPERTY(bool allowRemoteCli READ allowRemoteCli WRITE setAllowRemoteCli NOTIFY choicesChanged)
public:
    struct Args {
        // The contact's key.
        QByteArray publicKey;
    };
    using Result = void;
    static const ScreenRegistration &registration;

    explicit ContactPermissionsScreenState(Args args, QObject *parent = nullptr);
    ~ContactPermissionsScreenState() override;

    // The permission byte of the choices: 1 base, 2 location, 4 environment, 8 remote command line.
    static int permissionByte(bool base, bool location, bool environment, bool remoteCli);

    Q_INVOKABLE void save();
    Q_INVOKABLE void reload();

    QString subtitle() const;
    bool showRemoteCli() const { return _contactWatch.contact() && _contactWatch.contact()->type == 1; }
    bool isLoading() const { return _loading; }
    bool allowTelemetryBase() const { return _base; }
    bool allowTelemetryLocation() const { return _location; }
    bool allowTelemetryEnvironment() const { return _environment; }
    bool allowRemoteCli() const { return _remoteCli; }
    void setAllowTelemetryBase(bool allow);
    void setAllowTelemetryLocation(bool allow);
    void setAllowTelemetryEnvironment(bool allow);
    void setAllowRemoteCli(bool allow);

Q_SIGNALS:
    void contactChanged();
    void loadingChanged();
    void choicesChanged();

private:
    OwnedTask<void> initialLoad();
    OwnedTask<void> getContact();
    OwnedTask<void> write(Contact contact, int permissions);
    void setLoading(bool loading);
    void setChoice(bool &choice, bool allow);

    QByteArray _publicKey;
    // The contact's stored row; none until it is read.
    NodeContactWatch _contactWatch{NodeContactWatch::Mode::RowsOnly};
    bool _loading = false;
    bool _base = false;
    bool _location = false;
    bool _environment = false;
    bool _remoteCli = false;
};
