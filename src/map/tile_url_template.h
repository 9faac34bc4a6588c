#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A tile source's address template. Only an https template holding each of
// {z}, {x} and {y} is taken; the placeholders are only ever filled with
// integers, so no tile can reach another host, scheme or path shape.
class TileUrlTemplate {
public:
    // nullopt when the template is refused.
    static std::optional<TileUrlTemplate> parse(const QString &text);

    QUrl url(int z, int x, int y) const;

private:
    explicit TileUrlTemplate(QString text) : _text(std::move(text)) {}
    QString _text;
};
