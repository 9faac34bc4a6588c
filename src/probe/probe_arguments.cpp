/*
 * Sorts an operation's arguments into positional and named ones and converts their texts to typed
 * values. Each take removes what it returns, so finish() has to come last: whatever is left by
 * then is an error. Text that does not fit is reported as ProbeUsageError.
 */
#include "probe/probe_arguments.h"

#include "utils/hex_util.h"

ProbeArguments::ProbeArguments(const QStringList &args, const QStringList &names) {
    for (const QString &arg : args) {
        const QString name = arg.section(QLatin1Char('='), 0, 0);
        // The "=" is tested separately, because section() returns the whole text when there is
        // none and a bare name would match.
        if (arg.contains(QLatin1Char('=')) && names.contains(name)) {
            // Takes everything after the first "=", so "name=a=b" gives "a=b"; a repeated name
            // keeps the last value.
            _named.insert(name, arg.section(QLatin1Char('='), 1));
        } else {
            _positional << arg;
        }
    }
}

// Needs a non-empty list; callers check hasPositional() first.
QString ProbeArguments::takePositional() { return _positional.takeFirst(); }

std::optional<QString> ProbeArguments::takeNamed(const QString &name) {
    auto it = _named.find(name);
    if (it == _named.end()) return std::nullopt;
    QString value = *it;
    _named.erase(it);
    return value;
}

void ProbeArguments::finish() const {
    if (!_positional.isEmpty()) throw ProbeUsageError("too many arguments");
    if (!_named.isEmpty()) throw ProbeUsageError("unknown argument " + _named.firstKey().toStdString());
}

int64_t ArgumentReader<int64_t>::parse(const QString &text) {
    bool ok = false;
    // The flag tells a failed conversion from a real 0.
    const qlonglong value = text.toLongLong(&ok, 10);
    if (!ok) throw ProbeUsageError("not a whole number: " + text.toStdString());
    return value;
}

int ArgumentReader<int>::parse(const QString &text) {
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok) throw ProbeUsageError("not a whole number: " + text.toStdString());
    return value;
}

double ArgumentReader<double>::parse(const QString &text) {
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok) throw ProbeUsageError("not a number: " + text.toStdString());
    return value;
}

bool ArgumentReader<bool>::parse(const QString &text) {
    if (text == QLatin1String("true")) return true;
    if (text == QLatin1String("false")) return false;
    throw ProbeUsageError("not true or false: " + text.toStdString());
}

QList<int> ArgumentReader<QList<int>>::parse(const QString &text) {
    QList<int> values;
    // Splitting an empty text would give one empty part, which the number reader refuses, as it
    // does in "1,,2".
    if (text.isEmpty()) return values;
    for (const QString &part : text.split(QLatin1Char(',')))
        values << ArgumentReader<int>::parse(part);
    return values;
}

QByteArray ArgumentReader<QByteArray>::parse(const QString &text) {
    try {
        return HexUtil::hexToUint8List(text);
    } catch (const FormatException &) {
        throw ProbeUsageError("not hexadecimal: " + text.toStdString());
    }
}
