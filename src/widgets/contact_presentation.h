#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// How views draw a contact: its avatar colour and shading, and its initials
// or type icon (ContactUtil), as the singleton `ContactPresentation`.
class ContactPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ContactPresentation(QObject *parent = nullptr);

    // The disc colour: grey 600 for an empty name, else the name's colour.
    Q_INVOKABLE QColor avatarColour(int type, const QString &name) const;
    // The initials to draw, or an empty text when the type's icon is drawn.
    Q_INVOKABLE QString initials(int type, const QString &name, bool showInitials) const;
    // The name of the type's icon in the icon font.
    Q_INVOKABLE QString icon(int type) const;
    // `colour` with its HSL lightness moved by `delta` (clamped to 0..1).
    Q_INVOKABLE QColor shade(const QColor &colour, double delta) const;
};
