// The client module's one exported name; everything else in the module is hidden.
#include "app/ClientModule.h"
#include "app/ClientMain.h"

#include <QApplication>

extern "C" __attribute__((visibility("default"))) void kavoroStartClient(QApplication* app, QWidget* window) {
    startClient(*app, window);
}

// The launcher looks the entry up by name: the two must stay the same.
[[maybe_unused]] static constexpr ClientModuleEntry kEntryHasTheAgreedType = &kavoroStartClient;
