#pragma once

#include "database/rows/contact.h"
#include "navigation/contact_share_sheet.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"
#include "utils/owned_task.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The share sheet of a contact or of a discovered contact: its title, the
// name below it, and its rows. Choosing a row closes the sheet, then acts:
// copy the public key, copy a link, show the QR code screen, upload to the
// internet map, or have the radio advertise the contact to its neighbours
// (the last two for a contact only).
class ContactShareSheetState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // One map per row: "action" (its catalogue key), "icon", "title", "subtitle".
    Q_PROPERTY(QVariantList rows READ rows CONSTANT)
public:
    using Screen = ContactShareSheet;
    using Args = ContactShareSheet::Args;
    using Result = ContactShareSheet::Result;
    static const ScreenRegistration &registration;

    explicit ContactShareSheetState(Args args, QObject *parent = nullptr);

    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }
    QVariantList rows() const { return _rows; }

    // Closes the sheet, then runs the row's action; an action the sheet does
    // not offer only closes it.
    Q_INVOKABLE void choose(const QString &action);

private:
    // The row the sheet shares.
    struct Shared {
        QByteArray publicKey;
        int type = 0;
        QString name;
        std::optional<Contact> contact;
    };
    // Runs after the sheet (and this state) are gone, for the application.
    static OwnedTask<void> act(QString action, Shared shared);

    Shared _shared;
    QString _title;
    QString _subtitle;
    QVariantList _rows;
};
