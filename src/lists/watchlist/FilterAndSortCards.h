#pragma once

#include "core/MediaCard.h"

#include <QList>
#include <QString>

// The sort labels of the sort sheet that these lists read, and the genre that means all.
namespace cardsort {
inline const QString kDefault = QStringLiteral("پیش‌فرض");
inline const QString kNewest = QStringLiteral("جدیدترین");
inline const QString kOldest = QStringLiteral("قدیمی ترین");
inline const QString kImdb = QStringLiteral("امتیاز IMDB");
inline const QString kMostVoted = QStringLiteral("بیشترین رای کاربران");
inline const QString kAllGenres = QStringLiteral("همه");
}  // namespace cardsort

// A card's rating as a number: its rating text read as a decimal, 0 when it is not one.
double cardRatingValue(const MediaCard& card);

// The client-side filter and sort of a fetched list (a new list; `cards` is not
// changed): the genre (unless empty or "همه") kept when one of a card's genres,
// trimmed, equals it trimmed; a rating floor when `minImdb` is above 0;
// "قدیمی ترین" reverses the server's order, "امتیاز IMDB" and
// "بیشترین رای کاربران" sort by rating, highest first (equal ratings keep the
// server's order); any other label keeps the server's order.
QList<MediaCard> filterAndSortCards(const QList<MediaCard>& cards, const QString& genre, int minImdb,
                                    const QString& sortLabel);
