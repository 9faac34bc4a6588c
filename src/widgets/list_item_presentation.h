#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// How list rows and filter pills present their numbers and texts, as plain
// functions and, for views, as the singleton `ListItemPresentation`.
class ListItemPresentation : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit ListItemPresentation(QObject *parent = nullptr);

    // The count bubble of a filter pill: none for 0 or less, "99+" from 100 on.
    static QString filterPillCountText(int count);

    Q_INVOKABLE QString pillCount(int count) const { return filterPillCountText(count); }
};
