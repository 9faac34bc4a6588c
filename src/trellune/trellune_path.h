#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A path of hop hashes, each of the same size, in path order. Immutable.
class TrellunePath {
public:
    static constexpr int pathFieldSize = 64;
    static constexpr int floodPathLen = 0xFF;

    TrellunePath(int hashSize, QList<QByteArray> hops)
        : _hashSize(hashSize), _hopCount(int(hops.size())), _hops(std::move(hops)) {}

    // The path a path length byte announces, cut from the path field; none for the flood byte
    // 0xFF or when the field holds fewer bytes than announced.
    static std::optional<TrellunePath> fromPathAndLength(const QByteArray &path, int pathLen);
    // Comma-separated hex hop hashes of equal length ("" is an empty path of 1-byte hashes).
    // None for no text, pieces of different lengths or an empty piece; throws FormatException
    // for a piece that is not hex.
    static std::optional<TrellunePath> fromPathList(const std::optional<QString> &text);

    int hashSize() const { return _hashSize; }
    int hopCount() const { return _hopCount; }
    const QList<QByteArray> &hops() const { return _hops; }

    // The hops in lowercase hex joined by ",".
    QString toHexPathString() const;
    // The 64-byte path field: the hops back to back, zero-filled, cut at 64 bytes.
    QByteArray toPath() const;
    // The same hops cut to their first `newPathHashSize` bytes. Throws std::invalid_argument
    // when the new size is greater than the current one (or below 1).
    TrellunePath toPathHashSize(int newPathHashSize) const;

    bool operator==(const TrellunePath &) const = default;

private:
    int _hashSize;
    int _hopCount;
    QList<QByteArray> _hops;
};
