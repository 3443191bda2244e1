#pragma once

#include <functional>
#include <optional>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class AnchoredDropdown;
class QLineEdit;
class QVBoxLayout;
class QVariantAnimation;

namespace catalogue {

class AdvancedFilterPanelController;
class CategoryDataRepository;

// A dropdown of the filter form: 38 px high, its choice (red, bold) or its
// label (grey) right-aligned beside a down arrow; the list opens 40 px below
// the field's top edge, exactly as wide, at most 250 px high. Choosing an
// item (also the chosen one) calls onChanged.
class FilterDropdownField : public QWidget {
    Q_OBJECT
public:
    FilterDropdownField(QString label, QStringList options, std::optional<QString> selected,
                        std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
    const QString& label() const { return label_; }
    const QStringList& options() const { return options_; }
    const std::optional<QString>& selected() const { return selected_; }
    bool menuOpen() const;
    AnchoredDropdown* dropdown() const { return dropdown_; }
    // The owner's rebuild after a choice.
    void setSelected(std::optional<QString> selected);

private:
    QString label_;
    QStringList options_;
    std::optional<QString> selected_;
    AnchoredDropdown* dropdown_;
};

// A toggle of the filter form: its name and a box with a red square when on;
// the box changes its look over the listing timings' toggle interval (200 ms).
class FilterToggle : public QWidget {
    Q_OBJECT
public:
    FilterToggle(QString name, bool on, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& name() const { return name_; }
    bool isOn() const { return on_; }
    void setOn(bool on);
    double lookValue() const { return look_; }  // 0 off .. 1 on
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString name_;
    bool on_;
    double look_;
    QVariantAnimation* anim_;
    std::function<void()> onTap_;
    bool pressed_ = false;
};

// The advanced filter form the shell's overlay shows: a header with its close
// button, the form (or a spinner, or the error with a retry) and the row of
// "پاک کردن" (reset) and "اعمال" (apply). Apply hands the thirteen query pairs
// to onApply; the panel does not close itself.
class AdvancedFilterPanel : public QWidget {
    Q_OBJECT
public:
    using Pairs = QList<QPair<QString, QString>>;
    AdvancedFilterPanel(std::function<void()> onClose, std::function<void(const Pairs&)> onApply,
                        CategoryDataRepository* repository, QWidget* parent = nullptr);

    AdvancedFilterPanelController* controller() const { return controller_; }
    QLineEdit* directorField() const { return director_; }
    QList<FilterDropdownField*> dropdowns() const;
    FilterDropdownField* dropdown(const QString& label) const;
    QList<FilterToggle*> toggles() const;
    FilterToggle* toggle(const QString& name) const;
    QWidget* applyButton() const { return apply_; }
    QWidget* resetButton() const { return reset_; }
    QWidget* closeButton() const { return close_; }
    QWidget* retryButton() const;
    bool showsSpinner() const;
    bool showsError() const;

    void buildFilterQuery();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void updateActionPadding();
    QWidget* buildForm();

    AdvancedFilterPanelController* controller_;
    std::function<void()> onClose_;
    std::function<void(const Pairs&)> onApply_;
    QVBoxLayout* contentLayout_ = nullptr;
    QPointer<QWidget> content_;
    QLineEdit* director_ = nullptr;
    QWidget* apply_ = nullptr;
    QWidget* reset_ = nullptr;
    QWidget* close_ = nullptr;
    QList<QWidget*> actionButtons_;
    int shownState_ = -1;
    int actionPadding_ = -1;
};

}  // namespace catalogue
