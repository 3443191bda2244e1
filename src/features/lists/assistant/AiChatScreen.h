#pragma once

#include "features/lists/assistant/AiChatController.h"
#include "features/lists/assistant/ChatMessage.h"
#include "ui/navigation/TrackedScreenState.h"

#include <QList>

class AccountButton;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace lists {

class AssistantVipCard;
class ChatBubble;

// The assistant conversation of a VIP account. Others see the invitation to
// buy VIP; a failed account read shows an error with a retry.
class AiChatScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Builds its controller over `deps`.
    explicit AiChatScreen(AiChatController::Dependencies deps, QWidget* parent = nullptr);
    // Shows `controller`, which it takes over.
    explicit AiChatScreen(AiChatController* controller, QWidget* parent = nullptr);
    ~AiChatScreen() override;

    PageDescriptor pageDescriptor() const override;

    enum class View { loading, vipCard, accountError, chat };
    View view() const;
    AiChatController* controller() const { return controller_; }
    AssistantVipCard* vipCard() const { return vipCard_; }
    AccountButton* retryButton() const { return retry_; }
    QLineEdit* textField() const { return field_; }
    QPushButton* sendButton() const { return send_; }
    AccountButton* clearButton() const { return clear_; }
    QList<QPushButton*> suggestionChips() const { return chips_; }
    // Oldest first, as they stand from top to bottom.
    const QList<ChatBubble*>& bubbles() const { return bubbles_; }
    QWidget* sendingIndicator() const { return sending_; }
    QScrollArea* messageList() const { return list_; }

    // The send button, Enter and the suggestion chips: send, then empty the field.
    void sendText(const QString& text);

protected:
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildChat();
    void refresh();
    void syncBubbles();
    void showNewest();

    AiChatController* controller_;
    AiChatController::Dependencies deps_;
    QStackedWidget* stack_ = nullptr;
    QWidget* loading_ = nullptr;
    QWidget* vipView_ = nullptr;
    AssistantVipCard* vipCard_ = nullptr;
    QWidget* errorView_ = nullptr;
    AccountButton* retry_ = nullptr;
    QWidget* chat_ = nullptr;
    AccountButton* clear_ = nullptr;
    QScrollArea* list_ = nullptr;
    QVBoxLayout* bubblesLayout_ = nullptr;
    QList<ChatBubble*> bubbles_;
    QList<ChatMessage> shown_;  // what bubbles_ show, oldest first
    bool followNewest_ = true;  // the list stays at its newest end
    bool followingProgrammatically_ = false;
    QWidget* sending_ = nullptr;
    QList<QPushButton*> chips_;
    QLineEdit* field_ = nullptr;
    QPushButton* send_ = nullptr;
    QVBoxLayout* chatLayout_ = nullptr;
};

}  // namespace lists
