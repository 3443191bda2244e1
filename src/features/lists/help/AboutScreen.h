#pragma once

#include "core/DeviceType.h"
#include "ui/navigation/TrackedScreenState.h"

#include <optional>
#include <QList>

class QGridLayout;
class QScrollArea;
class QVBoxLayout;
namespace account {
class UrlLauncher;
}  // namespace account

namespace lists {

class ContactLinkCard;
class FeatureCard;

// The page about the service: its mission, its promises, a quote and the
// contact links, which open in the browser or the chat application.
class AboutScreen : public TrackedScreenState {
    Q_OBJECT
public:
    // Without a launcher the links go to the desktop's.
    explicit AboutScreen(account::UrlLauncher* launcher = nullptr, QWidget* parent = nullptr);
    PageDescriptor pageDescriptor() const override;

    const QList<FeatureCard*>& featureCards() const { return features_; }
    const QList<ContactLinkCard*>& contactCards() const { return contacts_; }
    // Columns of the contact grid, and whether the features stand in one row.
    int contactColumns() const { return contactColumns_; }
    bool featuresInOneRow() const { return featuresInRow_; }
    QScrollArea* scrollArea() const { return scroll_; }

protected:
    void initScreen() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutForDevice();

    account::UrlLauncher* launcher_;
    QScrollArea* scroll_ = nullptr;
    QWidget* column_ = nullptr;
    QWidget* featuresBox_ = nullptr;
    QWidget* contactsBox_ = nullptr;
    QList<FeatureCard*> features_;
    QList<ContactLinkCard*> contacts_;
    std::optional<DeviceType> laidOutFor_;
    int contactColumns_ = 0;
    bool featuresInRow_ = false;
};

}  // namespace lists
