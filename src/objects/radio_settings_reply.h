#pragma once

#include <QString>

// The node's radio settings as its "get radio" reply gives them, and the
// "set radio" command that writes them.
struct RadioSettingsReply {
    // Three decimals: "869.500".
    QString frequencyText;
    // kHz.
    double bandwidth = 0;
    int spreadingFactor = 0;
    int codingRate = 0;

    // "869.525,250,11,5": exactly four parts separated by ",", white space
    // around a part ignored. Throws UnexpectedResponseException for another
    // number of parts and CustomException ("Not a number: " and the part) for
    // a part that is not a number.
    static RadioSettingsReply read(const QString &reply);

    // "set radio 869.525,250.0,11,5": the frequency as typed, the bandwidth as
    // its shortest decimal with at least one fractional digit.
    static QString setCommand(const QString &frequencyText, double bandwidth, int spreadingFactor, int codingRate);

    bool operator==(const RadioSettingsReply &) const = default;
};
