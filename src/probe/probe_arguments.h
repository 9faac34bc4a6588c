#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

// Arguments that do not fit what a subcommand expects.
class ProbeUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A name known at compile time, for Named arguments.
template <std::size_t N> struct ArgumentName {
    constexpr ArgumentName(const char (&text)[N]) { std::copy_n(text, N, value); }
    char value[N];
};

// A named argument "name=value" of type T; `value` holds T{} when absent.
template <typename T, ArgumentName Name> struct Named {
    static constexpr const char *name = Name.value;
    T value{};
};

// The arguments of an operation: positional ones in order, named ones as
// name=value for the names the operation knows (any other argument, "="
// or not, is positional). Each read takes its argument; finish() refuses
// leftovers.
class ProbeArguments {
public:
    ProbeArguments(const QStringList &args, const QStringList &names);

    bool hasPositional() const { return !_positional.isEmpty(); }
    QString takePositional();
    std::optional<QString> takeNamed(const QString &name);
    void finish() const;

private:
    QStringList _positional;
    QMap<QString, QString> _named;
};

// Reads one argument of type T from its text: numbers in decimal, bytes as
// hexadecimal, texts as given, booleans as true or false.
template <typename T> struct ArgumentReader;

template <> struct ArgumentReader<int64_t> {
    static constexpr const char *usage = "INT";
    static int64_t parse(const QString &text);
};
template <> struct ArgumentReader<int> {
    static constexpr const char *usage = "INT";
    static int parse(const QString &text);
};
template <> struct ArgumentReader<double> {
    static constexpr const char *usage = "NUMBER";
    static double parse(const QString &text);
};
template <> struct ArgumentReader<bool> {
    static constexpr const char *usage = "BOOL";
    static bool parse(const QString &text);
};
template <> struct ArgumentReader<QString> {
    static constexpr const char *usage = "TEXT";
    static QString parse(const QString &text) { return text; }
};
// Numbers separated by commas; an empty text is the empty list.
template <> struct ArgumentReader<QList<int>> {
    static constexpr const char *usage = "INT,...";
    static QList<int> parse(const QString &text);
};
template <> struct ArgumentReader<QByteArray> {
    static constexpr const char *usage = "HEX";
    static QByteArray parse(const QString &text);
};

// Takes the next argument for a parameter of type T and describes it for the
// usage line.
template <typename T> struct Argument {
    static T take(ProbeArguments &args) {
        if (!args.hasPositional()) throw ProbeUsageError("missing argument");
        return ArgumentReader<T>::parse(args.takePositional());
    }
    static QString usage() { return QString::fromLatin1(ArgumentReader<T>::usage); }
    static QString name() { return {}; }
};

// A trailing positional argument that may be left out.
template <typename T> struct Argument<std::optional<T>> {
    static std::optional<T> take(ProbeArguments &args) {
        if (!args.hasPositional()) return std::nullopt;
        return ArgumentReader<T>::parse(args.takePositional());
    }
    static QString usage() { return QLatin1Char('[') + Argument<T>::usage() + QLatin1Char(']'); }
    static QString name() { return {}; }
};

template <typename T, ArgumentName Name> struct Argument<Named<T, Name>> {
    static Named<T, Name> take(ProbeArguments &args) {
        Named<T, Name> named;
        if (auto text = args.takeNamed(QString::fromLatin1(Name.value))) named.value = ArgumentReader<T>::parse(*text);
        return named;
    }
    static QString usage() {
        return QStringLiteral("[%1=%2]").arg(QString::fromLatin1(Name.value), Argument<T>::usage());
    }
    static QString name() { return QString::fromLatin1(Name.value); }
};

// A named argument that may be left out, as an optional value.
template <typename T, ArgumentName Name> struct Argument<Named<std::optional<T>, Name>> {
    static Named<std::optional<T>, Name> take(ProbeArguments &args) {
        Named<std::optional<T>, Name> named;
        if (auto text = args.takeNamed(QString::fromLatin1(Name.value))) named.value = ArgumentReader<T>::parse(*text);
        return named;
    }
    static QString usage() {
        return QStringLiteral("[%1=%2]").arg(QString::fromLatin1(Name.value), Argument<T>::usage());
    }
    static QString name() { return QString::fromLatin1(Name.value); }
};
