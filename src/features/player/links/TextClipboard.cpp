/*
 * Puts text on the desktop clipboard through Qt; each system() call makes a new stateless object,
 * and nothing happens when Qt offers no clipboard.
 */
#include "features/player/links/TextClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace player {

namespace {
class SystemClipboard : public TextClipboard {
public:
    void setText(const QString& text) override {
        if (QClipboard* c = QGuiApplication::clipboard()) c->setText(text, QClipboard::Clipboard);
    }
};
}  // namespace

std::shared_ptr<TextClipboard> TextClipboard::system() { return std::make_shared<SystemClipboard>(); }

}  // namespace player
