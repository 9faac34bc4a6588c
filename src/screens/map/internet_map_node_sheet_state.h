#pragma once

#include "api/response/v1/map_node.h"
#include "navigation/screen_registry.h"
#include "ui/screen_state.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The sheet of one node of the internet map: its type and name, the unknown
// radio settings note, its four cards, who uploaded it and when. It closes
// with the card chosen; the map acts on it.
class InternetMapNodeSheetState : public ScreenState {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the navigator.")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(bool settingsKnown READ settingsKnown CONSTANT)
    // The radio settings card's four lines.
    Q_PROPERTY(QString settingsText READ settingsText CONSTANT)
    Q_PROPERTY(QString publicKeyShort READ publicKeyShort CONSTANT)
    // The uploader's name, or "Unknown"; its short key, empty without an uploader.
    Q_PROPERTY(QString uploaderName READ uploaderName CONSTANT)
    Q_PROPERTY(QString uploaderKeyShort READ uploaderKeyShort CONSTANT)
    // Empty when the node has no upload time.
    Q_PROPERTY(QString updatedAgo READ updatedAgo CONSTANT)
    Q_PROPERTY(QString updatedAt READ updatedAt CONSTANT)
public:
    enum Card { AddContact, CopyPublicKey, UseRadioSettings, DeleteMarker };
    Q_ENUM(Card)

    struct Args {
        MapNode node;
        // Found by the map for the node's uploader.
        std::optional<QString> uploaderName;
    };
    using Result = Card;
    static const ScreenRegistration &registration;

    explicit InternetMapNodeSheetState(Args args, QObject *parent = nullptr);

    QString title() const { return _title; }
    QString subtitle() const { return _subtitle; }
    bool settingsKnown() const { return !_settingsText.isEmpty(); }
    QString settingsText() const { return _settingsText; }
    QString publicKeyShort() const { return _publicKeyShort; }
    QString uploaderName() const { return _uploaderName; }
    QString uploaderKeyShort() const { return _uploaderKeyShort; }
    QString updatedAgo() const { return _updatedAgo; }
    QString updatedAt() const { return _updatedAt; }

    // Closes the sheet with the card; one it does not show only closes it.
    Q_INVOKABLE void choose(int card);

private:
    QString _title;
    QString _subtitle;
    QString _settingsText;
    QString _publicKeyShort;
    QString _uploaderName;
    QString _uploaderKeyShort;
    QString _updatedAgo;
    QString _updatedAt;
};
