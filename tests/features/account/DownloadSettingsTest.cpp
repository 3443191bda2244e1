/*
 * Checks the download settings from the bottom up: first the conversions between stored texts,
 * slider positions and numbers, then the folder rules, then saving and loading, and last the Qt
 * dialogs that pick a folder or a picture. The storage tests share the process-wide Preferences,
 * so scoped objects stand around each of them, and a fixture hands the controller a prepared
 * picker answer and records what it applies and reports. The dialog tests build a real dialog
 * under scoped translation and settings, wait until it is laid out, then measure its widgets or
 * compare drawn pixels. Those scoped objects have to exist before the dialog, because Qt reads
 * both while it builds and shows it.
 */
#include "features/downloads/manager/DownloadSettings.h"
#include "core/Preferences.h"
#include "DownloadSettingsTestHome.h"
#include "features/account/settings/DownloadSettingsController.h"
#include "features/account/settings/SettingsFolderPicker.h"
#include "features/account/settings/SettingsService.h"
#include "features/downloads/manager/DownloadManagerServiceFolder.h"
#include "features/player/external/ExternalDownloaderService.h"
#include "support/SettledWindow.h"
#include "support/TestSupport.h"
#include "ui/foundation/Theme.h"

#include <gtest/gtest.h>
#include <memory>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>

using namespace account;

namespace {

// A missing key comes back as "<absent>", so a check can tell it from a key that holds an empty
// text.
QString pref(const char* key) { return Preferences::instance().getString(key).value_or("<absent>"); }

// Qt's own dialogs in Persian, as the client installs them at start.
class ScopedQtPersian {
public:
    ScopedQtPersian() {
        // Qt looks for the catalogue of the full locale first and then for shorter names such as
        // qt_fa. When none is found load gives false, nothing is installed and the dialogs keep
        // their source language.
        loaded_ = translator_.load(QLocale(QLocale::Persian, QLocale::Iran), QStringLiteral("qt"), QStringLiteral("_"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        if (loaded_) QCoreApplication::installTranslator(&translator_);
    }
    ~ScopedQtPersian() {
        // The application holds a bare pointer to translator_, so it is taken out before the
        // member is destroyed.
        if (loaded_) QCoreApplication::removeTranslator(&translator_);
    }
    ScopedQtPersian(const ScopedQtPersian&) = delete;
    ScopedQtPersian& operator=(const ScopedQtPersian&) = delete;

private:
    QTranslator translator_;
    bool loaded_ = false;
};

// Qt's dialogs keep their view, folders and column widths in the user's settings and take them back on
// the next opening, from any program: a test starts from none of its own or of another test's.
class ScopedFreshDialogSettings {
public:
    // folder_ is a member, so its temporary folder exists before this body runs. setPath works for
    // QSettings objects made afterwards, which is why this object is declared ahead of the dialog
    // in each test.
    ScopedFreshDialogSettings() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path()); }
    ~ScopedFreshDialogSettings() {
        // QSettings has no way to ask for the path it had before, so the platform's usual place
        // for user settings is set by hand.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    // A copy's destructor would put the usual path back while the first object's test is still
    // running.
    ScopedFreshDialogSettings(const ScopedFreshDialogSettings&) = delete;
    ScopedFreshDialogSettings& operator=(const ScopedFreshDialogSettings&) = delete;

private:
    QTemporaryDir folder_;
};

// The shown dialog's paths and file patterns read left to right, every button
// holds its whole label and every side entry its whole name.
void expectWholeLabels(QFileDialog* dialog) {
    // These are the object names Qt gives the parts of its own widget dialog. A native dialog has
    // no such children, so the callers turn native dialogs off before they show one.
    for (const char* part : {"lookInCombo", "fileNameEdit", "fileTypeCombo", "sidebar"}) {
        auto* w = dialog->findChild<QWidget*>(QLatin1String(part));
        // A failed ASSERT leaves this helper but not the test that called it; the test is marked
        // as failed and goes on.
        ASSERT_NE(w, nullptr) << part;
        EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight) << part;
    }
    // A path drawn by the two boxes' style reads as the same path drawn left to right.
    const QString path = QStringLiteral("/root/Downloads/Kavoro");
    // The direction shows in the leading slash: laid out right to left, "/root/Downloads" has its
    // first slash moved to the right end, while the Latin words themselves look the same.
    for (const char* part : {"lookInCombo", "fileTypeCombo"}) {
        auto* box = dialog->findChild<QWidget*>(QLatin1String(part));
        // The area is the path's own width plus 20 pixels and a line's height plus 4, so neither
        // drawing is clipped and both start from the same left edge.
        const QRect area(0, 0, box->fontMetrics().horizontalAdvance(path) + 20, box->fontMetrics().height() + 4);
        QImage shown(area.size(), QImage::Format_ARGB32), expected(area.size(), QImage::Format_ARGB32);
        // A new QImage holds undefined pixels; without the same fill on both, the comparison would
        // count leftover memory as a difference.
        shown.fill(Qt::black);
        expected.fill(Qt::black);
        {
            // The painter is set right to left on purpose, as it is inside the Persian dialog; the
            // style has to keep the path in order in spite of it. The block ends the painter
            // before the picture is compared.
            QPainter p(&shown);
            p.setFont(box->font());
            p.setLayoutDirection(Qt::RightToLeft);
            // AlignAbsolute keeps the text at the left edge even under a right-to-left painter, so
            // a difference can come from the order of the characters but not from a mirrored
            // position.
            box->style()->drawItemText(&p, area, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter, box->palette(),
                                       true, path, QPalette::Text);
        }
        {
            QPainter p(&expected);
            p.setFont(box->font());
            // drawItemText takes its pen from the palette role passed to it, so the reference
            // drawing sets that same colour itself.
            p.setPen(box->palette().color(QPalette::Text));
            p.drawText(area, Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter | Qt::TextForceLeftToRight, path);
        }
        EXPECT_EQ(differingPixels(shown, expected, area), 0) << part << " draws the path right to left";
    }
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        // Hidden buttons are passed over, since a widget that was not laid out has no meaningful
        // width.
        if (b->isVisible() && !b->text().isEmpty()) {
            // The extra 16 pixels stand for the space around the label: a text 60 wide needs a
            // button of at least 76. The "&" of a shortcut is measured too, which makes the demand
            // slightly stricter.
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 16) << b->text().toStdString();
        }
    }
    auto* side = dialog->findChild<QListView*>(QStringLiteral("sidebar"));
    // An empty side list would let the loop below pass without looking at a single entry.
    ASSERT_TRUE(side && side->model() && side->model()->rowCount() > 0);
    const QRect viewport = side->viewport()->rect();
    for (int row = 0; row < side->model()->rowCount(); ++row) {
        const QModelIndex index = side->model()->index(row, 0);
        const QString name = index.data().toString();
        if (name.isEmpty()) continue;
        const QRect item = side->visualRect(index);
        // contains asks for the whole rectangle, so an entry that is partly scrolled out or cut at
        // an edge fails.
        EXPECT_TRUE(viewport.contains(item)) << name.toStdString();
        // The row has to hold the icon and the name side by side, so the icon's width is added to
        // that of the text.
        EXPECT_GE(item.width(), side->fontMetrics().horizontalAdvance(name) + side->iconSize().width())
            << name.toStdString();
    }
}

// A 4.5 KiB file for the file list to show.
bool writePoster(const QString& path) {
    QFile file(path);
    // 4608 is 4.5 times 1024. The file is closed as it goes out of scope on return, which flushes
    // the bytes before a dialog reads the folder.
    return file.open(QIODevice::WriteOnly) && file.write(QByteArray(4608, 'x')) == 4608;
}

// Switches the shown dialog to its detailed list with a click on its button and waits for the row named
// `name` with its date read; invalid when it does not come.
QPersistentModelIndex detailedRow(QFileDialog* dialog, const QString& name) {
    auto* detailed = dialog->findChild<QToolButton*>(QStringLiteral("detailModeButton"));
    auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!detailed || !files) return {};
    // The click goes through the real button, so the dialog switches its views itself, just as for
    // a user.
    QTest::mouseClick(detailed, Qt::LeftButton, {}, detailed->rect().center());
    // The dialog is still filling and sorting its model during the wait. A persistent index
    // follows its row through that, where a plain one could end up pointing at another file.
    QPersistentModelIndex found;
    waitUntil(
        [&] {
            const QAbstractItemModel* model = files->model();
            // Rows are looked at once the detailed view is visible, that is after the click took
            // effect, and under its root index, because the file model also holds the folders
            // above.
            for (int r = 0; files->isVisible() && r < model->rowCount(files->rootIndex()); ++r)
                if (model->index(r, 0, files->rootIndex()).data().toString() == name)
                    found = model->index(r, 0, files->rootIndex());
            // Column 3 is the date. Qt's file model adds a name first and fills in the details
            // afterwards, so the row alone does not yet mean that its texts can be measured.
            return found.isValid() && !found.sibling(found.row(), 3).data().toString().isEmpty();
        },
        10000);
    return found;
}

// The box around the pixels of `picture` that stand out from its top-left pixel, the cell's own background.
QRect inkBox(const QImage& picture) {
    // The picture needs at least one pixel, and its corner must be free of ink; a letter there
    // would be taken for the background.
    const QRgb ground = picture.pixel(0, 0);
    // The box starts as a null rectangle, and uniting a null rectangle with another gives the
    // other, so the first ink pixel becomes the whole box. A picture without ink returns it null.
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb c = picture.pixel(x, y);
            // The channel that differs most decides. On a ground of 20, 20, 20 a pixel of 70, 70,
            // 70 is 50 away and counts as ground, while 90, 90, 90 is 70 away and counts as ink;
            // faint smoothed edges drop out this way.
            if (std::max({std::abs(qRed(c) - qRed(ground)), std::abs(qGreen(c) - qGreen(ground)),
                          std::abs(qBlue(c) - qBlue(ground))}) > 60)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

// How many pixels of the two pictures' ink differ, their boxes laid on each other; every pixel when the boxes'
// sizes differ.
int inkDifference(const QImage& a, const QImage& b) {
    const QRect boxA = inkBox(a), boxB = inkBox(b);
    // Boxes of different size cannot be laid on each other, so the larger area is returned: 30 by
    // 10 against 28 by 12 gives 336. Two pictures without ink have equal, empty boxes and give 0.
    if (boxA.size() != boxB.size()) return std::max(boxA.width() * boxA.height(), boxB.width() * boxB.height());
    int n = 0;
    // Each pixel is read relative to its own box's corner, so the same word drawn at another place
    // in the picture still compares as equal. Grey values keep colour fringes on the letters from
    // weighing in.
    for (int y = 0; y < boxA.height(); ++y)
        for (int x = 0; x < boxA.width(); ++x)
            if (std::abs(qGray(a.pixel(boxA.x() + x, boxA.y() + y)) - qGray(b.pixel(boxB.x() + x, boxB.y() + y))) > 60)
                ++n;
    return n;
}

// `text` drawn in `font` and `colour` on `ground`, in the direction given.
QImage drawnText(QSize size, QRgb ground, const QFont& font, QColor colour, const QString& text, bool leftToRight) {
    QImage picture(size, QImage::Format_RGB32);
    // With the ground of the real cell underneath, smoothed letter edges blend to the same shades
    // as in the cell.
    picture.fill(ground);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(colour);
    p.setLayoutDirection(leftToRight ? Qt::LeftToRight : Qt::RightToLeft);
    // The rectangle leaves 4 pixels free on the left and on the right, which also keeps the corner
    // pixel clear for inkBox. The force flags set the paragraph's direction outright; without them
    // the text's own first letter could decide it.
    p.drawText(QRect(QPoint(4, 0), size - QSize(8, 0)),
               Qt::AlignVCenter | Qt::AlignHCenter |
                   (leftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft),
               text);
    return picture;
}

}  // namespace

TEST(DownloadSettingsParsing, StoredTextsReadWithTheirClamps) {
    // Arabic and Persian digits read alike, the result stays within 1 to 5, and a text without a
    // number gives 1. "-2" gives 1 and not 2, so the minus sign is not simply skipped.
    struct Case {
        const char* text;
        int concurrent;
    } concurrent[] = {
        {"٣", 3}, {"۳", 3}, {"7", 5}, {"abc", 1}, {"", 1}, {"0", 1}, {"-2", 1}, {"۵", 5},
    };
    for (const auto& c : concurrent)
        EXPECT_EQ(downloads::concurrentCountFromText(QString::fromUtf8(c.text)), c.concurrent) << c.text;

    // The first number in the text counts, so "x 300 y 400" gives 300. A text without one means no
    // limit, written as 0. A number too long for an integer lands on the top value 10240 and does
    // not wrap around.
    struct SpeedCase {
        const char* text;
        int kbps;
    } speeds[] = {
        {"۵۱۲kb", 512}, {"۲۰۰۰۰kb", 10240},   {"نامحدود", 0},
        {"", 0},        {"abc", 0},           {"۱۲۸kb", 128},
        {"64KB", 64},   {"x 300 y 400", 300}, {"99999999999999999999kb", 10240},
    };
    for (const auto& c : speeds) EXPECT_EQ(downloads::speedKbpsFromText(QString::fromUtf8(c.text)), c.kbps) << c.text;

    // 512 times 1024 is 524288: the stored text counts in kilobytes, while the download manager is
    // given bytes.
    const auto s = downloads::DownloadSettings::defaults().withSpeed(QStringLiteral("۵۱۲kb"));
    EXPECT_EQ(s.speedBytesPerSecond(), 524288);

    // A value that was never stored gives the default 4, but a stored 0 is a real value and is
    // raised to the lowest count, 1. At the other end 20 comes down to 8.
    EXPECT_EQ(downloads::downloadThreadsFromPrefs(std::nullopt), 4);
    EXPECT_EQ(downloads::downloadThreadsFromPrefs(0), 1);
    EXPECT_EQ(downloads::downloadThreadsFromPrefs(20), 8);
    EXPECT_EQ(downloads::downloadThreadsFromPrefs(6), 6);
}

TEST(DownloadSettingsParsing, SlidersRoundHalvesAwayFromZeroAndClamp) {
    // 2.5 goes up to 3 and 2.49 down to 2; positions outside the slider's range stop at 1 and 5.
    // The result is a text in Persian digits, the form in which the setting is stored.
    struct Case {
        double x;
        const char* text;
    } concurrent[] = {
        {2.5, "۳"}, {2.49, "۲"}, {0.2, "۱"}, {9, "۵"}, {-3, "۱"},
    };
    for (const auto& c : concurrent)
        EXPECT_EQ(downloads::concurrentTextForSlider(c.x), QString::fromUtf8(c.text)) << c.x;

    EXPECT_EQ(downloads::threadsForSlider(3.5), 4);
    EXPECT_EQ(downloads::threadsForSlider(0), 1);
    EXPECT_EQ(downloads::threadsForSlider(12), 8);

    // The results follow steps of 128: 1300 is 10.16 steps and becomes 10, so 1280. 64 is exactly
    // half a step and goes up to 128, while 63.9 falls to zero and reads as unlimited.
    // Not-a-number has to be unlimited as well, since it compares false with each bound.
    struct SpeedCase {
        double x;
        const char* text;
    } speeds[] = {
        {1280, "۱۲۸۰kb"},   {1300, "۱۲۸۰kb"},          {64, "۱۲۸kb"}, {63.9, "نامحدود"}, {0, "نامحدود"},
        {20000, "۱۰۲۴۰kb"}, {std::nan(""), "نامحدود"},
    };
    for (const auto& c : speeds) EXPECT_EQ(downloads::speedTextForSlider(c.x), QString::fromUtf8(c.text)) << c.x;
}

TEST(DownloadSettingsParsing, SpeedLimitTexts) {
    // From 1024 on the text is in megabytes with at most one decimal. 1280 is exactly 1.25 and
    // must show as 1.3, which tells rounding halves up from rounding them to even; 1152 is 1.125
    // and shows as 1.1. A whole number drops its decimal, so 1024 reads 1. The digits are Latin
    // here, unlike those in the stored texts.
    struct Case {
        int kbps;
        const char* text;
    } cases[] = {
        {0, "نامحدود"},
        {-5, "نامحدود"},
        {896, "896 کیلوبایت بر ثانیه"},
        {1024, "1 مگابایت بر ثانیه"},
        {1280, "1.3 مگابایت بر ثانیه"},
        {1152, "1.1 مگابایت بر ثانیه"},
        {1408, "1.4 مگابایت بر ثانیه"},
        {10240, "10 مگابایت بر ثانیه"},
    };
    for (const auto& c : cases) EXPECT_EQ(downloads::formatSpeedLimit(c.kbps), QString::fromUtf8(c.text)) << c.kbps;
}

TEST(ExternalDownloaders, OptionsNormalisingAndThePlatformRule) {
    // The flag says whether the external manager can run, so both sides of the rule are checked on
    // one machine.
    const player::ExternalDownloaderService onLinux(false);
    const player::ExternalDownloaderService windows(true);
    // The external download manager is offered only where it can run; a stored choice of it reads as built-in.
    EXPECT_EQ(onLinux.downloaderOptions(), (QStringList{QStringLiteral("کاورو"), QStringLiteral("مرورگر")}));
    EXPECT_EQ(windows.downloaderOptions(),
              (QStringList{QStringLiteral("کاورو"), QStringLiteral("دانلود منیجر IDM"), QStringLiteral("مرورگر")}));
    EXPECT_EQ(onLinux.normalizeDownloader(QStringLiteral("دانلود منیجر IDM")), QStringLiteral("کاورو"));
    EXPECT_EQ(windows.normalizeDownloader(QStringLiteral("دانلود منیجر IDM")), QStringLiteral("دانلود منیجر IDM"));
    EXPECT_EQ(downloads::builtInChoiceLabel(), QStringLiteral("کاورو"));
    EXPECT_EQ(onLinux.normalizeDownloader(QStringLiteral("مرورگر")), QStringLiteral("مرورگر"));
    // An unknown or null text falls back to the built-in choice, so a caller gets one of the
    // offered options whatever was stored.
    EXPECT_EQ(onLinux.normalizeDownloader(QStringLiteral("something")), QStringLiteral("کاورو"));
    EXPECT_EQ(onLinux.normalizeDownloader(QString()), QStringLiteral("کاورو"));
    EXPECT_FALSE(onLinux.isIdmSelected(QStringLiteral("دانلود منیجر IDM")));
    EXPECT_TRUE(windows.isIdmSelected(QStringLiteral("دانلود منیجر IDM")));
    EXPECT_FALSE(windows.isIdmSelected(QStringLiteral("مرورگر")));
    // Built without a flag, the service is expected to answer here as `onLinux` does.
    EXPECT_FALSE(player::ExternalDownloaderService().isIdmSelected(QStringLiteral("دانلود منیجر IDM")));
    EXPECT_TRUE(player::ExternalDownloaderService::idmNoticeText().startsWith("شما مدیریت دانلودها"));
}

TEST(DownloadFolders, DefaultFolderUsesDownloadsElseDocumentsAndThePlatformSeparator) {
    // The pure form takes both system folders and the separator as arguments, so paths of either
    // platform can be checked anywhere.
    EXPECT_EQ(downloads::defaultDownloadFolderFrom("/home/u/Downloads", "/home/u/Documents", '/'),
              "/home/u/Downloads/Kavoro");
    EXPECT_EQ(downloads::defaultDownloadFolderFrom("", "/home/u/Documents", '/'), "/home/u/Documents/Kavoro");
    // The slashes already in the given folder turn into backslashes too, not just the one added
    // before the last part.
    EXPECT_EQ(downloads::defaultDownloadFolderFrom("C:/Users/u/Downloads", "", '\\'),
              "C:\\Users\\u\\Downloads\\Kavoro");

    // From here the system's own folders are asked, so the temporary home has to be in place
    // before the call.
    ScopedHome home;
    EXPECT_EQ(downloads::defaultDownloadFolder(), home.path() + "/Downloads/Kavoro");
}

TEST(DownloadFolders, ResolveReplacesEmptyAndLegacyFoldersAndCreatesThem) {
    ScopedPreferences prefs;
    ScopedHome home;
    const QString def = home.path() + "/Downloads/Kavoro";
    for (const char* stored : {"", "Kavoro/Download"}) {
        // The first round leaves the resolved folder in the preferences, so each round stores its
        // own starting text again.
        Preferences::instance().setString("pref_path", stored);
        EXPECT_EQ(downloads::resolveDownloadFolder(), def) << stored;
        // The resolved folder is written back, which replaces the empty or old text for later
        // readers.
        EXPECT_EQ(pref("pref_path"), def);
        EXPECT_TRUE(QDir(def).exists());
    }
    // A key that is missing altogether is treated like an empty text.
    Preferences::instance().remove("pref_path");
    EXPECT_EQ(downloads::resolveDownloadFolder(), def);

    // Two levels that do not exist yet show that the parents are created too. A folder of the
    // user's own is kept as it stands, in the result and in the preferences.
    const QString own = home.path() + "/mine/deep";
    Preferences::instance().setString("pref_path", own);
    EXPECT_EQ(downloads::resolveDownloadFolder(), own);
    EXPECT_TRUE(QDir(own).exists());
    EXPECT_EQ(pref("pref_path"), own);
}

// Members are built in this order and destroyed in reverse, so the service starts after the scoped
// preferences and home are in place and is gone before they are undone.
class SettingsServiceTest : public ::testing::Test {
protected:
    ScopedPreferences prefs;
    ScopedHome home;
    SettingsService service;
};

TEST_F(SettingsServiceTest, LoadGivesTheDefaultsAndCreatesTheDefaultFolder) {
    auto f = service.loadDownloadSettings();
    // result() blocks until the future is finished, so a load that hangs is caught here with a
    // failed wait instead of stalling the run.
    ASSERT_TRUE(waitForFuture(f));
    const downloads::DownloadSettings s = f.result();
    EXPECT_EQ(s.downloader, QStringLiteral("کاورو"));
    EXPECT_EQ(s.folder, home.path() + "/Downloads/Kavoro");
    EXPECT_EQ(s.concurrent, QStringLiteral("۱"));
    EXPECT_EQ(s.speed, QStringLiteral("نامحدود"));
    EXPECT_EQ(s.threads, 4);
    EXPECT_TRUE(QDir(s.folder).exists());
    EXPECT_EQ(pref("pref_path"), "<absent>");  // loading stores nothing
}

TEST_F(SettingsServiceTest, SaveWritesTheFiveKeysAndLoadReadsThemBack) {
    // The values all differ from the defaults, so a key that was not written or not read back
    // shows up. The 12 threads are above the limit of 8.
    downloads::DownloadSettings s = downloads::DownloadSettings::defaults()
                                        .withDownloader(QStringLiteral("مرورگر"))
                                        .withFolder("/data/films")
                                        .withConcurrent(QStringLiteral("۳"))
                                        .withSpeed(QStringLiteral("۱۲۸kb"))
                                        .withThreads(12);
    auto saved = service.saveDownloadSettingsPrefs(s);
    ASSERT_TRUE(waitForFuture(saved));
    EXPECT_EQ(pref("pref_downloader"), QStringLiteral("مرورگر"));
    EXPECT_EQ(pref("pref_path"), "/data/films");
    EXPECT_EQ(pref("pref_concurrent"), QStringLiteral("۳"));
    EXPECT_EQ(pref("pref_speed"), QStringLiteral("۱۲۸kb"));
    EXPECT_EQ(Preferences::instance().getInt("pref_download_threads").value_or(-1), 8);

    auto loaded = service.loadDownloadSettings();
    ASSERT_TRUE(waitForFuture(loaded));
    // The comparison is with 8 threads because the 12 asked for were stored as 8; the other four
    // values come back unchanged.
    EXPECT_EQ(loaded.result(), s.withThreads(8));
}

TEST_F(SettingsServiceTest, AFailedWriteStopsTheSaveAndFailsItsFuture) {
    // The old value is put in before writes are made to fail; it is what shows later that the key
    // was left alone.
    Preferences::instance().setString("pref_downloader", "old");
    Preferences::instance().setFailWrites(true);
    auto saved = service.saveDownloadSettingsPrefs(downloads::DownloadSettings::defaults());
    ASSERT_TRUE(waitForFuture(saved));
    Preferences::instance().setFailWrites(false);
    bool threw = false;
    try {
        // Waiting on a finished future that holds an exception throws it again, which is how the
        // failure reaches this thread.
        saved.waitForFinished();
    } catch (const std::exception&) {
        threw = true;
    }
    EXPECT_TRUE(threw);
    EXPECT_EQ(pref("pref_downloader"), "old");
    // This key had no value before, so its absence shows that the save did not go on to it after
    // the first failed write.
    EXPECT_EQ(pref("pref_concurrent"), "<absent>");
}

namespace {
// One call to the download manager's apply function, with the speed in bytes per second.
struct Applied {
    int concurrent;
    int segments;
    qint64 speed;
};
}  // namespace

class DownloadSettingsControllerTest : public SettingsServiceTest {
protected:
    // Builds a controller wired to the fixture and returns it once its first load is over, so a
    // test can change settings without the load overwriting them.
    std::unique_ptr<DownloadSettingsController> make() {
        // `picked` is read when the picker is called, not when it is installed, so a test sets the
        // answer just before pickDownloadFolder. The start folder is recorded at the same moment.
        service.setFolderPicker([this](const QString& start) {
            pickerStarts << start;
            return QtFuture::makeReadyFuture(picked);
        });
        auto c = std::make_unique<DownloadSettingsController>(
            DownloadSettingsController::Dependencies{&service, &downloaders,
                                                     [this](int c, int s, qint64 b) {
                                                         applied.push_back({c, s, b});
                                                     }},
            [this](const QString& m) { messages << m; });
        // EXPECT is used because ASSERT returns without a value, which a function that returns a
        // pointer does not allow.
        EXPECT_TRUE(waitUntil([&] { return !c->loading(); }));
        return c;
    }
    player::ExternalDownloaderService downloaders{false};
    // An empty optional is the answer of a cancelled dialog.
    std::optional<QString> picked;
    QStringList pickerStarts;
    std::vector<Applied> applied;
    QStringList messages;
};

TEST_F(DownloadSettingsControllerTest, LoadingNormalisesAnUnknownDownloaderWithoutStoringIt) {
    Preferences::instance().setString("pref_downloader", "FlashGet");
    auto c = make();
    EXPECT_EQ(c->settings().downloader, QStringLiteral("کاورو"));
    // The replacement lives in the controller's settings until a save; the stored text changes
    // with the save below.
    EXPECT_EQ(pref("pref_downloader"), "FlashGet");
    c->saveDownloadSettings();
    // The message is the last step of a successful save, so once it arrives the stored values can
    // be read.
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(pref("pref_downloader"), QStringLiteral("کاورو"));
}

TEST_F(DownloadSettingsControllerTest, SlidersChangeTheSettingsAndNotify) {
    auto c = make();
    QSignalSpy changed(c.get(), &DownloadSettingsController::changed);
    c->onConcurrentSliderChanged(2.6);
    c->onThreadsSliderChanged(6.4);
    c->onSpeedSliderChanged(1280);
    // One signal for each of the three sliders; the count is read before the fourth change further
    // down.
    EXPECT_EQ(changed.count(), 3);
    // 2.6 rounds to 3, 6.4 to 6, and 1280 is already ten whole steps of 128.
    EXPECT_EQ(c->settings().concurrent, QStringLiteral("۳"));
    EXPECT_EQ(c->settings().threads, 6);
    EXPECT_EQ(c->settings().speed, QStringLiteral("۱۲۸۰kb"));
    EXPECT_EQ(downloads::formatSpeedLimit(c->settings().speedKbps()), QStringLiteral("1.3 مگابایت بر ثانیه"));
    c->onSpeedSliderChanged(0);
    EXPECT_EQ(c->settings().speed, QStringLiteral("نامحدود"));
}

TEST_F(DownloadSettingsControllerTest, SaveStoresThenAppliesToTheManagerThenReports) {
    auto c = make();
    c->setDownloader(QStringLiteral("مرورگر"));  // hidden values are still saved and applied
    c->onConcurrentSliderChanged(2);
    c->onThreadsSliderChanged(3);
    c->onSpeedSliderChanged(512);
    c->saveDownloadSettings();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("تنظیمات دانلود با موفقیت ذخیره شد.")});
    // ASSERT and not EXPECT, because the lines below index the first entry. A size of one also
    // rules out a second application of the same save.
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied[0].concurrent, 2);
    EXPECT_EQ(applied[0].segments, 3);
    // The slider's 512 is stored as a text in kilobytes and reaches the manager as 512 times 1024
    // bytes.
    EXPECT_EQ(applied[0].speed, 524288);
    EXPECT_EQ(pref("pref_speed"), QStringLiteral("۵۱۲kb"));
    EXPECT_EQ(pref("pref_downloader"), QStringLiteral("مرورگر"));
}

TEST_F(DownloadSettingsControllerTest, AFailedSaveAppliesNothingAndShowsNothing) {
    auto c = make();
    // Set after make(), so the load runs normally and the save alone meets the failing writes.
    Preferences::instance().setFailWrites(true);
    c->saveDownloadSettings();
    // A failed save gives no message to wait for, so the pending events are run by hand. Writes
    // keep failing until that is done; otherwise a late step could still succeed.
    QCoreApplication::sendPostedEvents();  // what the save's end would run
    Preferences::instance().setFailWrites(false);
    EXPECT_TRUE(applied.empty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DownloadSettingsControllerTest, ResetThenSaveStoresTheLegacyFolderAndFourThreads) {
    auto c = make();
    // Seven threads differ from the default four, so the reset has something to undo.
    c->onThreadsSliderChanged(7);
    c->resetDownloadSettings();
    EXPECT_EQ(c->settings(), downloads::DownloadSettings::defaults());
    EXPECT_EQ(pref("pref_path"), "<absent>");  // reset stores nothing
    c->saveDownloadSettings();
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); }));
    // The defaults hold the old relative text and not a real folder, and a save stores it as it
    // stands. It becomes a full path when resolveDownloadFolder reads it.
    EXPECT_EQ(pref("pref_path"), "Kavoro/Download");
    EXPECT_EQ(Preferences::instance().getInt("pref_download_threads").value_or(-1), 4);
    // The next download through the built-in manager uses the default folder.
    EXPECT_EQ(downloads::resolveDownloadFolder(), home.path() + "/Downloads/Kavoro");
}

TEST_F(DownloadSettingsControllerTest, PickingAFolderStoresItAtOnceAndCancellingChangesNothing) {
    auto c = make();
    const QString before = c->settings().folder;
    // An empty answer stands for a cancelled dialog; neither the settings nor the stored path may
    // move.
    picked.reset();
    c->pickDownloadFolder();
    QCoreApplication::sendPostedEvents();  // the picker's answer is handled
    EXPECT_EQ(c->settings().folder, before);
    EXPECT_EQ(pref("pref_path"), "<absent>");

    picked = QStringLiteral("/media/films");
    // A change that is not saved yet: if picking a folder stored all the settings, this thread
    // count would turn up in the preferences, and the last line checks that it does not.
    c->onThreadsSliderChanged(2);
    c->pickDownloadFolder();
    ASSERT_TRUE(waitUntil([&] { return c->settings().folder == "/media/films"; }));
    EXPECT_EQ(pref("pref_path"), "/media/films");
    EXPECT_FALSE(Preferences::instance().getInt("pref_download_threads").has_value());
}

TEST_F(DownloadSettingsControllerTest, ThePickerOpensInTheCurrentDownloadFolder) {
    auto c = make();
    const QString defaultFolder = home.path() + "/Downloads/Kavoro";
    picked.reset();
    c->pickDownloadFolder();
    QCoreApplication::sendPostedEvents();  // the picker's answer is handled
    ASSERT_EQ(pickerStarts.size(), 1);
    EXPECT_EQ(pickerStarts.last(), defaultFolder);

    // The picked folder must exist on disk, or the next opening would fall back to the default
    // one.
    QTemporaryDir other;
    picked = other.path();
    c->pickDownloadFolder();
    ASSERT_TRUE(waitUntil([&] { return c->settings().folder == other.path(); }));
    picked.reset();
    c->pickDownloadFolder();
    QCoreApplication::sendPostedEvents();  // the picker's answer is handled
    EXPECT_EQ(pickerStarts.last(), other.path());

    // The legacy folder text, or a folder that is gone, opens the default folder.
    c->resetDownloadSettings();
    c->pickDownloadFolder();
    QCoreApplication::sendPostedEvents();  // the picker's answer is handled
    EXPECT_EQ(pickerStarts.last(), defaultFolder);
    c->pickDownloadFolder();
    // Five openings in all: the cancelled one, the one that picked, the one that started in the
    // picked folder, and two after the reset. The picker is called within pickDownloadFolder
    // itself, so no events need to run before counting.
    EXPECT_EQ(pickerStarts.size(), 5);
}

TEST(FolderPicker, QtsOwnDialogStartsInTheFolderAndReadsOnTheDarkTheme) {
    ScopedQtPersian persian;
    ScopedFreshDialogSettings settings;
    QTemporaryDir start;
    QFileDialog* dialog = makeFolderPickerDialog(start.path(), nullptr);
    // Declared after the scoped objects and the folder, so the dialog is deleted first, while its
    // translation, settings and folder still exist.
    std::unique_ptr<QFileDialog> owned(dialog);
    // Comparing absolute paths keeps a difference in spelling, such as a relative form, from
    // failing the check.
    EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(start.path()).absolutePath());
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    const QPalette pal = dialog->palette();
    // Lightness runs from 0 to 255: the backgrounds must lie below 60 and the texts above 200,
    // which leaves a wide contrast without fixing the exact colours.
    EXPECT_LT(pal.color(QPalette::Window).lightness(), 60);
    EXPECT_LT(pal.color(QPalette::Base).lightness(), 60);
    EXPECT_GT(pal.color(QPalette::WindowText).lightness(), 200);
    EXPECT_GT(pal.color(QPalette::Text).lightness(), 200);
    // Set before show, because a platform dialog would leave no Qt child widgets to measure.
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->resize(700, 450);
    dialog->show();
    ASSERT_TRUE(waitForSettledWindow(dialog));
    expectWholeLabels(dialog);
    dialog->grab().save(testPicturePath("download_settings_folder_picker.png"));
}

// The profile picture's dialog: themed as the folder picker, in an existing
// folder (the home folder when the pictures folder is missing), its name field empty.
TEST(FolderPicker, ThePictureDialogStartsInAnExistingFolderWithNothingTyped) {
    ScopedQtPersian persian;
    ScopedFreshDialogSettings settings;
    QTemporaryDir start;
    // Only the path is made, not the folder, so the second round opens on a place that does not
    // exist.
    const QString missing = start.filePath(QStringLiteral("Pictures"));
    for (const QString& folder : {start.path(), missing}) {
        std::unique_ptr<QFileDialog> dialog(makeImagePickerDialog(folder, nullptr));
        // The existing folder is used as given; the missing one falls back to the home folder.
        const QString expected = folder == missing ? QDir::homePath() : start.path();
        EXPECT_EQ(QDir(dialog->directory()).absolutePath(), QDir(expected).absolutePath());
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
        EXPECT_LT(dialog->palette().color(QPalette::Window).lightness(), 60);
        EXPECT_GT(dialog->palette().color(QPalette::Text).lightness(), 200);
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->resize(700, 450);
        dialog->show();
        ASSERT_TRUE(waitForSettledWindow(dialog.get()));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Text left in the field, such as the name of the missing folder, would be taken as the
        // file to open.
        EXPECT_TRUE(name->text().isEmpty()) << name->text().toStdString();
        expectWholeLabels(dialog.get());
        if (folder == missing) dialog->grab().save(testPicturePath("profile_picture_dialog.png"));
    }
}

// In the detailed file list of the picture dialog a file's size and its date read left to right, as
// paths do: the cell shows the same ink as its text drawn left to right, not as drawn right to left.
TEST(FolderPicker, TheFileListShowsSizesAndDatesLeftToRight) {
    ScopedQtPersian persian;
    ScopedFreshDialogSettings settings;
    QTemporaryDir folder;
    ASSERT_TRUE(writePoster(folder.filePath(QStringLiteral("poster.png"))));
    std::unique_ptr<QFileDialog> dialog(makeImagePickerDialog(folder.path(), nullptr));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->resize(1000, 450);
    dialog->show();
    auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(files, nullptr);
    const QModelIndex name = detailedRow(dialog.get(), QStringLiteral("poster.png"));
    ASSERT_TRUE(name.isValid());
    dialog->grab().save(testPicturePath("profile_picture_dialog_details.png"));
    // Size and date are the columns that mix digits, signs and words, where the reading direction
    // changes the order.
    for (int column : {1, 3}) {
        const QModelIndex cell = name.siblingAtColumn(column);
        const QString text = cell.data().toString();
        SCOPED_TRACE(text.toStdString());
        // Widened past its text, the cell leaves the drawings it is held against room at either side.
        files->header()->setSectionResizeMode(column, QHeaderView::Interactive);
        files->header()->resizeSection(column, files->fontMetrics().horizontalAdvance(text) + 40);
        const QRect rect = files->visualRect(cell);
        const QImage shown = files->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
        // The cell's corner pixel gives the drawings the same ground as the cell, whichever row
        // colour or theme is in use.
        const QRgb ground = shown.pixel(0, 0);
        const QColor ink = files->palette().color(QPalette::Text);
        const QImage leftToRight = drawnText(rect.size(), ground, files->font(), ink, text, true);
        const QImage rightToLeft = drawnText(rect.size(), ground, files->font(), ink, text, false);
        const int area = inkBox(leftToRight).width() * inkBox(leftToRight).height();
        // First the two reference drawings must differ by more than a tenth of the ink's area: a
        // box of 80 by 10 needs over 80 differing pixels. Otherwise the check below could not tell
        // the directions apart.
        ASSERT_GT(inkDifference(leftToRight, rightToLeft), area / 10) << "the text reads alike both ways";
        // Drawn at its own place in the cell, the shown ink is the left-to-right one but for the edges of letters.
        EXPECT_LT(inkDifference(shown, leftToRight) * 4, inkDifference(shown, rightToLeft))
            << "the cell does not read left to right";
    }
}

// The picture dialog's buttons and labels show their Persian words whole: a label with a shortcut
// letter ("&باز کردن") is drawn exactly as the same words without one, not with the letter cut off
// from the next by its underline.
TEST(FolderPicker, TheDialogsLabelsShowTheirWordsWhole) {
    ScopedQtPersian persian;
    ScopedFreshDialogSettings settings;
    QTemporaryDir folder;
    std::unique_ptr<QFileDialog> dialog(makeImagePickerDialog(folder.path(), nullptr));
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->resize(700, 450);
    dialog->show();
    ASSERT_TRUE(waitUntil([&] { return dialog->isVisible(); }));
    // Counts the labels that were really compared; without it a dialog in which no visible label
    // has a shortcut would pass.
    int marked = 0;
    QList<QWidget*> labels;
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) labels.append(b);
    for (QLabel* l : dialog->findChildren<QLabel*>()) labels.append(l);
    for (QWidget* w : labels) {
        auto* button = qobject_cast<QPushButton*>(w);
        auto* label = qobject_cast<QLabel*>(w);
        const QString text = button ? button->text() : label->text();
        // Labels without "&" have no second form to compare with, and hidden ones are not on
        // screen.
        if (!w->isVisible() || !text.contains(QLatin1Char('&'))) continue;
        ++marked;
        SCOPED_TRACE(text.toStdString());
        const QImage shown = w->grab().toImage();
        QString plain = text;
        plain.remove(QLatin1Char('&'));
        button ? button->setText(plain) : label->setText(plain);
        const QImage whole = w->grab().toImage();
        // The shortcut goes back before the next label is handled, so the picture saved at the end
        // shows the dialog as it was.
        button ? button->setText(text) : label->setText(text);
        EXPECT_EQ(differingPixels(shown, whole, shown.rect()), 0);
    }
    EXPECT_GT(marked, 0) << "no label of the Persian dialog has a shortcut letter";
    dialog->grab().save(testPicturePath("profile_picture_dialog_labels.png"));
}

// The application's font as the client sets it at start: Qt sizes its dialogs' columns and buttons in it.
class ScopedClientFont {
public:
    ScopedClientFont() : before_(QApplication::font()) {
        // Starting from the font in use changes the family and keeps the size, weight and other
        // traits.
        QFont font = before_;
        font.setFamily(theme::kFontFamily);
        QApplication::setFont(font);
    }
    ~ScopedClientFont() { QApplication::setFont(before_); }
    ScopedClientFont(const ScopedClientFont&) = delete;
    ScopedClientFont& operator=(const ScopedClientFont&) = delete;

private:
    // The font in use before, kept as a copy so that later tests get exactly it back.
    const QFont before_;
};

// The ink of a button's label lies inside the button, clear of its border: an icon beside the label
// once pushed the Persian words past the button's far edge.
void expectLabelInkInsideItsButton(QPushButton* button) {
    const QImage shown = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor ink = button->palette().color(QPalette::ButtonText);
    QRect box;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c(shown.pixel(x, y));
            // A pixel is ink when its lightness is within 40 of the label's colour and it is
            // nearly grey. The limit on saturation keeps a coloured fill or border of similar
            // lightness out of the box.
            if (std::abs(c.lightness() - ink.lightness()) < 40 && c.saturation() < 60) box |= QRect(x, y, 1, 1);
        }
    // Without any ink found there is no box to judge, so a blank label fails here and does not
    // reach the check of its place.
    ASSERT_FALSE(box.isEmpty()) << button->text().toStdString();
    // Three pixels on each side belong to the border: in a button 90 wide the ink may lie between
    // columns 3 and 86.
    EXPECT_TRUE(shown.rect().adjusted(3, 3, -3, -3).contains(box))
        << button->text().toStdString() << ": the label's ink spans " << box.left() << "-" << box.right()
        << " of a button " << shown.width() << " wide";
}

// The detailed list of both of Qt's dialogs, opened at their own size and then made as small as they
// let a user make them: every column of a row lies wholly in the list, wide enough for its whole
// text, with no sideways scroll hiding a part; every button holds its whole label.
TEST(FolderPicker, TheDetailedListShowsEveryColumnWholeAtTheDialogsOwnSizeAndItsSmallest) {
    ScopedQtPersian persian;
    ScopedClientFont font;
    ScopedFreshDialogSettings settings;
    QTemporaryDir folder;
    ASSERT_TRUE(writePoster(folder.filePath(QStringLiteral("poster.png"))));
    // The folder dialog is judged on a folder's row and the picture dialog on a file's, so the
    // list holds one of each.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Posters")));
    struct Case {
        const char* name;
        // A pointer to the function that builds the dialog lets both dialogs go through the same
        // steps.
        QFileDialog* (*make)(const QString&, QWidget*);
        const char* row;
    };
    for (const Case& c :
         {Case{"picture", &makeImagePickerDialog, "poster.png"}, Case{"folder", &makeFolderPickerDialog, "Posters"}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QFileDialog> dialog(c.make(folder.path(), nullptr));
        dialog->setOption(QFileDialog::DontUseNativeDialog, true);
        dialog->show();
        ASSERT_TRUE(waitForSettledWindow(dialog.get()));
        auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(files, nullptr);
        // Kept persistent because the same row is used through two sizes and several waits, during
        // which the model may still move it.
        const QPersistentModelIndex row = detailedRow(dialog.get(), QLatin1String(c.row));
        ASSERT_TRUE(row.isValid());
        for (const bool smallest : {false, true}) {
            SCOPED_TRACE(smallest ? "smallest" : "own size");
            if (smallest) {
                // The larger value is taken for each side separately: a hint of 500 by 300 with a
                // set minimum of 400 by 350 gives 500 by 350. That is the least size the dialog
                // should be held to.
                const QSize least = dialog->minimumSizeHint().expandedTo(dialog->minimumSize());
                dialog->resize(least);
                // A window may take its new size some events after resize returns, so measuring at
                // once could still see the old layout.
                ASSERT_TRUE(waitUntil([&] { return dialog->size() == least; }));
            }
            const QAbstractItemView* view = files;
            // The list's own size follows the dialog's a layout pass later.
            // On a busy machine the dialog reads the folder and sizes its columns seconds after it shows.
            ASSERT_TRUE(waitUntil(
                [&] {
                    const QRect list = files->viewport()->rect();
                    return list.contains(files->visualRect(row.sibling(row.row(), 3))) &&
                        list.contains(files->visualRect(row));
                },
                20000))
                << "the list does not settle with the row's name and date in sight: list "
                << qPrintable(QStringLiteral("%1x%2").arg(files->viewport()->width()).arg(files->viewport()->height()))
                << ", name at x " << files->visualRect(row).x() << " y " << files->visualRect(row).y() << " w "
                << files->visualRect(row).width() << ", date at x " << files->visualRect(row.sibling(row.row(), 3)).x()
                << " w " << files->visualRect(row.sibling(row.row(), 3)).width();
            // Read again after the wait, since the list may have changed its size while it
            // settled.
            const QRect list = files->viewport()->rect();
            for (int column = 0; column < 4; ++column) {
                const QModelIndex cell = row.sibling(row.row(), column);
                const QRect shown = files->visualRect(cell);
                SCOPED_TRACE(cell.data().toString().toStdString());
                // The two edges are checked apart, so a failure tells on which side the column
                // leaves the list.
                EXPECT_GE(shown.left(), list.left());
                EXPECT_LE(shown.right(), list.right());
                // The size hint covers the cell's text together with its icon and margins, so a
                // narrower column would shorten the text.
                EXPECT_GE(shown.width(), view->sizeHintForIndex(cell).width());
                const QHeaderView* header = files->header();
                // The title has its own need for space, which can be larger than that of the cells
                // below it.
                EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "its title is cut";
            }
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible() && !b->text().isEmpty()) expectLabelInkInsideItsButton(b);
            // The side list and the path boxes are checked at the dialog's own size; at the
            // smallest one the columns and the button labels are what must stay whole.
            if (!smallest) expectWholeLabels(dialog.get());
            // Each round saves its own picture, for example picture_dialog_details_smallest.png,
            // so the four do not overwrite one another.
            dialog->grab().save(testPicturePath(
                QStringLiteral("%1_dialog_details_%2.png")
                    .arg(QLatin1String(c.name), smallest ? QStringLiteral("smallest") : QStringLiteral("own_size"))));
        }
    }
}
