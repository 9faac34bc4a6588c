#pragma once

#include <QString>
#include <QVariantMap>

// A screen as the navigator hands it to its host: the name its state is
// registered by (also its view's file name), the path that tells one copy of
// it from another ("/channels/3", "/contacts/<key hex>/messages"; "/<name>"
// for screens of which any copy is like another), and its arguments as hosts
// that print the opening show them (the view never reads them: its state
// holds them).
struct Route {
    QString name;
    QString path;
    QVariantMap arguments;
};
