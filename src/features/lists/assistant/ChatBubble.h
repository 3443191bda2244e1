#pragma once

#include "features/lists/assistant/ChatMessage.h"

#include <QWidget>

class ParagraphView;

namespace lists {

// One message of the conversation: the user's on the accent red at the right
// edge, the assistant's on dark grey at the left; plain text that wraps within
// at most 75 % of the window's width.
class ChatBubble : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxWidthShare = 0.75;
    explicit ChatBubble(const ChatMessage& message, QWidget* parent = nullptr);

    bool isUser() const { return user_; }
    const QString& text() const { return text_; }
    // Sizes the bubble for a window `windowWidth` wide.
    void fitTo(int windowWidth);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool user_;
    QString text_;
    ParagraphView* paragraph_;
};

}  // namespace lists
