/*
 * Puts text on the right or left by its direction, in absolute terms, so that Qt does not mirror
 * the result in a right-to-left window. Inputs are realigned on each text change through a
 * connection made once per widget, while a label is resolved a single time from its layout
 * direction. Dynamic properties on the widget hold the only state.
 */
#include "ui/foundation/TextSideAlignment.h"

#include "core/TextUtils.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextOption>

namespace {
const char* const kAttachedProperty = "kavoroFollowsTextDirection";
const char* const kFixedProperty = "kavoroFixedAlignment";

// Empty text gives the right side without asking for a direction. AlignAbsolute stops Qt from
// swapping left and right.
Qt::Alignment sideFor(const QString& text) {
    const bool ltr = !text.isEmpty() && textDirectionFor(text) == Qt::LeftToRight;
    return Qt::AlignAbsolute | (ltr ? Qt::AlignLeft : Qt::AlignRight);
}

// AlignHorizontal_Mask includes AlignAbsolute, so that flag is dropped first; a centred alignment
// carrying it would otherwise not match.
bool centred(Qt::Alignment a) { return (a & Qt::AlignHorizontal_Mask & ~Qt::AlignAbsolute) == Qt::AlignHCenter; }

void alignLine(QLineEdit* edit) {
    if (edit->property(kFixedProperty).toBool() || centred(edit->alignment())) return;
    const Qt::Alignment want = sideFor(edit->text()) | (edit->alignment() & Qt::AlignVertical_Mask);
    if (edit->alignment() != want) edit->setAlignment(want);
}

void alignDocument(QWidget* editor, QTextDocument* doc) {
    if (!doc || editor->property(kFixedProperty).toBool()) return;
    QTextOption option = doc->defaultTextOption();
    if (centred(option.alignment())) return;
    const QString text = doc->toPlainText();
    const Qt::Alignment want = sideFor(text);
    const Qt::LayoutDirection dir =
        text.isEmpty() || textDirectionFor(text) == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    // Runs on each edit, so an unchanged option must not trigger a new layout of the document.
    if (option.alignment() == want && option.textDirection() == dir) return;
    option.setAlignment(want);
    option.setTextDirection(dir);
    doc->setDefaultTextOption(option);
}
}  // namespace

namespace TextSideAlignment {

void followInput(QWidget* input) {
    if (!input || input->property(kAttachedProperty).toBool()) return;
    if (auto* edit = qobject_cast<QLineEdit*>(input)) {
        input->setProperty(kAttachedProperty, true);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { alignLine(edit); });
        alignLine(edit);
    } else if (auto* text = qobject_cast<QTextEdit*>(input)) {
        // Returns before the widget is marked, so a later call can still attach it once it is
        // editable.
        if (text->isReadOnly()) return;
        input->setProperty(kAttachedProperty, true);
        // The document is fetched on each signal, so one replaced later is handled too.
        QObject::connect(text, &QTextEdit::textChanged, text, [text] { alignDocument(text, text->document()); });
        alignDocument(text, text->document());
    } else if (auto* plain = qobject_cast<QPlainTextEdit*>(input)) {
        if (plain->isReadOnly()) return;
        input->setProperty(kAttachedProperty, true);
        QObject::connect(plain, &QPlainTextEdit::textChanged, plain,
                         [plain] { alignDocument(plain, plain->document()); });
        alignDocument(plain, plain->document());
    }
}

void alignLabelToRow(QWidget* widget) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (!label) return;
    const Qt::Alignment a = label->alignment();
    // Also makes a second call harmless, since the alignment set below carries this flag.
    if (a & Qt::AlignAbsolute) return;
    const Qt::Alignment h = a & Qt::AlignHorizontal_Mask;
    if (h != Qt::AlignLeft && h != Qt::AlignRight) return;
    // Resolved by the label's own direction, as a Persian text would be.
    const bool rtl = label->layoutDirection() == Qt::RightToLeft;
    const bool start = h == Qt::AlignLeft;
    // In a right-to-left row AlignLeft becomes right and AlignRight becomes left; in a
    // left-to-right row both stay as they are.
    const Qt::Alignment side = (start == rtl) ? Qt::AlignRight : Qt::AlignLeft;
    label->setAlignment(Qt::AlignAbsolute | side | (a & Qt::AlignVertical_Mask));
}

}  // namespace TextSideAlignment
