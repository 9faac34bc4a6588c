#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// How views draw a contact: its avatar colour, and its initials or type icon
// (ContactUtil), as the singleton `ContactPresentation`.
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
    // A glyph standing for the type's icon.
    Q_INVOKABLE QString iconGlyph(int type) const;
};
