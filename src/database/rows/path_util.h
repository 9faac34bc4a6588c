#pragma once

#include <QString>

struct Contact;
struct DiscoveredContact;

// Hop counts and paths as texts.
class PathUtil {
public:
    // "Flood" for the flood byte 255, "Direct" for no hop, else "n hops"; localized.
    static QString getContactHopsAwayAsString(const Contact &contact);
    // "Direct", "1 Hop", "n Hops"; 255 and -1 read "Flood". Not localized.
    static QString formatHops(int count);
    // The out path's hop hashes in hex joined by ","; empty when there is none.
    static QString getContactOutPathAsString(const Contact &contact);
    // The same for the path of a discovered node's latest advert.
    static QString getDiscoveredContactAdvertPathAsString(const DiscoveredContact &contact);
    // "Unknown" without an advert path, else "Direct", "1 Hop", "n Hops". Not localized.
    static QString getDiscoveredContactAdvertHopsAwayAsString(const DiscoveredContact &contact);
};
