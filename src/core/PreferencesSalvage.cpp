/*
 * Recovers what it can from a preference text that does not parse as one object. MemberScanner
 * walks the top level and only finds where each key and value ends; the JSON parser then decodes
 * each piece on its own, so a bad piece is dropped and the walk goes on behind it. Where an end or
 * a separator is missing, the walk stops, keeps what it has and reports the frame as broken.
 */
#include "core/PreferencesSalvage.h"

#include "core/JsonLimits.h"

namespace {

class MemberScanner {
public:
    explicit MemberScanner(std::string_view text) : text_(text) {}

    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool atEnd() const { return at_ >= text_.size(); }
    // Does not check the bounds: atEnd() must be false before this is called.
    char peek() const { return text_[at_]; }
    void step() { ++at_; }

    // The extent of a string starting at the current quote; empty when it never closes.
    std::string_view takeString() {
        const size_t start = at_;
        bool escaped = false;
        for (size_t i = at_ + 1; i < text_.size(); ++i) {
            const char c = text_[i];
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                at_ = i + 1;
                // The extent includes both quotes, so even an empty string has length 2 and an
                // empty view can only mean an unclosed one.
                return text_.substr(start, at_ - start);
            }
        }
        at_ = text_.size();
        return {};
    }

    // The extent of one value (string, array, object or bare word); empty when
    // the text ends before the value does.
    std::string_view takeValue() {
        if (atEnd()) return {};
        const char first = peek();
        if (first == '"') return takeString();
        const size_t start = at_;
        if (first == '[' || first == '{') {
            size_t depth = 0;
            JsonStringTracker strings;
            for (size_t i = at_; i < text_.size(); ++i) {
                const char c = text_[i];
                // Brackets inside strings must not count: {"a":"}"} ends at its last brace, not at
                // the quoted one.
                if (strings.consume(c)) continue;
                // The two bracket kinds share one depth, so [1} is taken as one extent; the parser
                // then refuses it and only that key is lost.
                if (c == '[' || c == '{') {
                    ++depth;
                } else if ((c == ']' || c == '}') && --depth == 0) {
                    at_ = i + 1;
                    return text_.substr(start, at_ - start);
                }
            }
            at_ = text_.size();
            return {};
        }
        while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ' ' &&
               text_[at_] != '\t' && text_[at_] != '\n' && text_[at_] != '\r')
            ++at_;
        // A bare word that runs into the end of the text may be cut short ("12" of "123").
        if (atEnd()) return {};
        return text_.substr(start, at_ - start);
    }

private:
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace

SalvagedPreferences salvagePreferences(std::string_view text) {
    SalvagedPreferences out;
    MemberScanner scan(text);
    scan.skipSpace();
    if (scan.atEnd() || scan.peek() != '{') {
        out.frameBroken = true;
        return out;
    }
    scan.step();
    scan.skipSpace();
    // An empty object needs its own branch, because the loop below expects a key first.
    if (!scan.atEnd() && scan.peek() == '}') {
        scan.step();
        scan.skipSpace();
        out.frameBroken = !scan.atEnd();
        return out;
    }
    while (true) {
        scan.skipSpace();
        // A trailing comma ends here: in {"a":1,} the brace is no quote, so the frame counts as
        // broken while a is kept.
        if (scan.atEnd() || scan.peek() != '"') break;
        const std::string_view keyText = scan.takeString();
        if (keyText.empty()) break;
        scan.skipSpace();
        if (scan.atEnd() || scan.peek() != ':') break;
        scan.step();
        scan.skipSpace();
        const std::string_view valueText = scan.takeValue();
        // Also met when no value stands before the comma: in {"a":,"b":1} the walk ends here and b
        // is not read.
        if (valueText.empty()) break;
        const nlohmann::json key = nlohmann::json::parse(keyText.begin(), keyText.end(), nullptr, false);
        const nlohmann::json value = parseJsonLimitedOrDiscarded(valueText);
        if (!key.is_string()) {
            out.lostKeys.append(QString());
        } else if (value.is_discarded()) {
            out.lostKeys.append(QString::fromStdString(key.get<std::string>()));
        } else {
            // A key that appears twice keeps its last readable value.
            out.values[key.get<std::string>()] = value;
        }
        scan.skipSpace();
        if (scan.atEnd()) break;
        if (scan.peek() == ',') {
            scan.step();
            continue;
        }
        if (scan.peek() != '}') break;
        scan.step();
        scan.skipSpace();
        // Text after the closing brace breaks the frame, but the members read so far are kept.
        if (!scan.atEnd()) break;
        return out;
    }
    out.frameBroken = true;
    return out;
}
