#pragma once

#include <QString>
#include <QStringList>

// What a damaged preference file cost at load, as the user is told it once.
struct PreferencesDamage {
    QStringList lostKeys;  // keys whose values could not be read ("" for an unreadable key)
    bool frameBroken = false;  // the file as a whole did not parse
    bool nothingRecovered = false;  // no key could be read from it
};

// The Persian notice naming what went back to its default: the kinds of
// setting the lost keys hold, once each, in the order first met.
QString preferencesResetNotice(const PreferencesDamage& damage);
