/*
 * Presents one contact to QML as ready-made texts and yes/no flags. Everything about the contact
 * is read from `_contact` and `_texts` and announced by the single signal contactChanged, while
 * the two busy flags have signals of their own. The numeric contact type decides which actions are
 * offered: type 1 can be messaged, types 2 and 3 can be managed and pinged, and only type 2 can be
 * traced. The longer actions are coroutines that take their input by value.
 */
#pragma once

#include "contact_field_texts.h"
#include "database/rows/contact.h"
#include "database/watched_query.h"
#include "navigation/contact_screen.h"
#include "navigation/navigator.h"
#include "navigation/screen_registry.h"
#include "navigation/sensor_login_screen.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// One contact the radio knows: its identity, position, last advert and
// path, kept current by its watched store row, and every action on it.
// Changes go through the request layer, which re-reads the contact into the
// store; the screen shows them when the row changes. A row that disappears
// leaves the last values shown.
class ContactScreenState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(bool hasContact READ hasContact NOTIFY contactChanged)
    Q_PROPERTY(int contactType READ contactType NOTIFY contactChanged)
    Q_PROPERTY(QString displayName READ displayName NOTIFY contactChanged)
    Q_PROPERTY(QString shortKey READ shortKey NOTIFY contactChanged)
    Q_PROPERTY(bool favourite READ isFavourite NOTIFY contactChanged)
    Q_PROPERTY(QString publicKeyText READ publicKeyText NOTIFY contactChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY contactChanged)
    Q_PROPERTY(QString distanceText READ distanceText NOTIFY contactChanged)
    Q_PROPERTY(QString typeText READ typeText NOTIFY contactChanged)
    Q_PROPERTY(QString lastAdvertLabel READ lastAdvertLabel NOTIFY contactChanged)
    Q_PROPERTY(QString lastAdvertText READ lastAdvertText NOTIFY contactChanged)
    Q_PROPERTY(QString hopsText READ hopsText NOTIFY contactChanged)
    Q_PROPERTY(QString outPathText READ outPathText NOTIFY contactChanged)
    Q_PROPERTY(QString hashSizeText READ hashSizeText NOTIFY contactChanged)
    // Which cards and rows the contact's type has.
    Q_PROPERTY(bool canMessage READ canMessage NOTIFY contactChanged)
    Q_PROPERTY(bool canManage READ canManage NOTIFY contactChanged)
    Q_PROPERTY(bool hasTelemetry READ hasTelemetry NOTIFY contactChanged)
    Q_PROPERTY(bool canPing READ canPing NOTIFY contactChanged)
    Q_PROPERTY(bool canTrace READ canTrace NOTIFY contactChanged)
    Q_PROPERTY(bool pingBusy READ isPingBusy NOTIFY pingBusyChanged)
    Q_PROPERTY(bool favouriteBusy READ isFavouriteBusy NOTIFY favouriteBusyChanged)
public:
    using Screen = ContactScreen;
    using Args = ContactScreen::Args;
    using Result = ContactScreen::Result;
    static const ScreenRegistration &registration;
    // As the declared screen gives them, whichever type a caller opens.
    static QVariantMap routeArguments(const Args &args) { return Screen::routeArguments(args); }

    explicit ContactScreenState(Args args, QObject *parent = nullptr);
    ~ContactScreenState() override;

    // None of the actions returns a value, so QML cannot wait for one. It learns of progress from
    // the busy flags and of a changed contact from contactChanged.
    Q_INVOKABLE void message();
    Q_INVOKABLE void manage();
    // The card ignores taps while a toggle runs (`guarded`); the row does not.
    Q_INVOKABLE void toggleFavourite(bool guarded);
    Q_INVOKABLE void openTelemetry();
    Q_INVOKABLE void share();
    Q_INVOKABLE void rename();
    Q_INVOKABLE void copyPublicKey();
    Q_INVOKABLE void copyPosition();
    Q_INVOKABLE void forgetPosition();
    Q_INVOKABLE void clearLastAdvert();
    Q_INVOKABLE void resetPath();
    Q_INVOKABLE void editPath();
    Q_INVOKABLE void showHashSizeInfo();
    Q_INVOKABLE void openCommandLine();
    Q_INVOKABLE void ping();
    Q_INVOKABLE void pingWithPrefixChoice();
    Q_INVOKABLE void trace();
    Q_INVOKABLE void openPermissions();
    Q_INVOKABLE void viewOnMap();
    Q_INVOKABLE void remove();

    // While this is false, contactType is 0. No check below accepts 0, so every card that depends
    // on the type stays off.
    bool hasContact() const { return _contact.has_value(); }
    const std::optional<Contact> &contact() const { return _contact; }
    int contactType() const { return _contact ? int(_contact->type) : 0; }
    QString displayName() const;
    QString shortKey() const;
    // Only the lowest bit counts: flags 5 (binary 101) is a favourite, flags 4 (binary 100) is
    // not. Other bits must survive when this one is changed.
    bool isFavourite() const { return _contact && (_contact->flags & 1); }
    const ContactFieldTexts &texts() const { return _texts; }
    QString publicKeyText() const { return _texts.publicKey; }
    QString positionText() const { return _texts.position; }
    QString distanceText() const { return _texts.distance; }
    QString typeText() const;
    QString lastAdvertLabel() const;
    QString lastAdvertText() const { return _texts.lastAdvert; }
    QString hopsText() const { return _texts.hops; }
    QString outPathText() const { return _texts.outPath; }
    QString hashSizeText() const { return _texts.hashSize; }
    bool canMessage() const { return contactType() == 1; }
    // A sensor is managed on its login screen: offered once that screen exists.
    bool canManage() const {
        // For type 4 the navigator is asked at every read, but a binding reads again only on
        // contactChanged.
        return contactType() == 2 || contactType() == 3 ||
               (contactType() == 4 && Navigator::hasScreen<SensorLoginScreen>());
    }
    // Type 3 is the one left out here, although it can be managed and pinged.
    bool hasTelemetry() const { return contactType() == 1 || contactType() == 2 || contactType() == 4; }
    bool canPing() const { return contactType() == 2 || contactType() == 3; }
    bool canTrace() const { return contactType() == 2; }
    bool isPingBusy() const { return _pingBusy; }
    bool isFavouriteBusy() const { return _favouriteBusy; }

Q_SIGNALS:
    // Notifies every property except the two busy flags, so `_contact` and `_texts` both have to
    // be up to date before it is emitted.
    void contactChanged();
    void pingBusyChanged();
    void favouriteBusyChanged();

private:
    void setContact(const Contact &contact);
    void setPingBusy(bool busy);
    void setFavouriteBusy(bool busy);
    OwnedTask<void> runPing(bool askPrefix);
    // The contact is passed by value so that the coroutine frame holds its own copy. A reference
    // to `_contact` would change under the task when a new row arrives while it waits.
    OwnedTask<void> runFavouriteToggle(Contact contact);
    OwnedTask<void> runTelemetryLogin(Contact contact);
    OwnedTask<void> runForgetPosition(Contact contact);
    OwnedTask<void> runClearLastAdvert(Contact contact);
    // The key alone is enough here, and the copy outlives any change to the members.
    OwnedTask<void> runRemoval(QByteArray publicKey);

    QByteArray _publicKey;
    std::optional<Contact> _contact;
    // Belongs to the row in `_contact`. If only one of the two is replaced, QML shows the texts of
    // one row beside the flags of another.
    ContactFieldTexts _texts;
    bool _pingBusy = false;
    bool _favouriteBusy = false;
    // The inner optional is empty when the store has no such row. Members are destroyed in reverse
    // order, so the watch, declared last, goes before the values above it.
    std::unique_ptr<WatchedQuery<std::optional<Contact>>> _watch;
};
