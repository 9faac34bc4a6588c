#pragma once

#include <QString>

#include <optional>
#include <utility>

// What the node setting screens make of the fields' texts.
class NodeSettingInput {
public:
    NodeSettingInput() = delete;

    static constexpr int maxPasswordBytes = 15;

    // Why the password cannot be sent, or none: an empty one (unless
    // allowed) or one of more than maxPasswordBytes in UTF-8.
    static std::optional<QString> passwordRefusal(const QString &password, bool emptyAllowed);
    // The latitude and longitude of a pasted "lat,lon" (the first and the
    // last piece between commas, as typed) when both are numbers.
    static std::optional<std::pair<QString, QString>> pastedPair(const QString &text);
    // A position reply as the field shows it (45 shows as "45.0"); throws
    // CustomException for a reply that is not a number.
    static QString positionFromReply(const QString &reply);
    // A field's number as the command sends it; empty or not a number is 0.0.
    static QString positionForCommand(const QString &field);
    // A field's number, or none.
    static std::optional<double> number(const QString &text);
};
