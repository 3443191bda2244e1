#pragma once

#include <memory>
#include <QString>

namespace player {

// The system clipboard as the links tab uses it: plain text only.
class TextClipboard {
public:
    virtual ~TextClipboard() = default;
    virtual void setText(const QString& text) = 0;

    // The desktop's clipboard.
    static std::shared_ptr<TextClipboard> system();
};

}  // namespace player
