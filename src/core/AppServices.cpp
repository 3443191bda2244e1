#include "core/AppServices.h"

#include <QtGlobal>

AppServices& AppServices::instance() {
    // Never destroyed: the services it holds live until the process ends.
    static AppServices* services = new AppServices;
    return *services;
}

namespace appservices_detail {
void failUnsetField(const char* name) { qFatal("AppServices.%s read before initServices set it", name); }
void failFieldSetTwice(const char* name) { qFatal("AppServices.%s assigned twice", name); }
}  // namespace appservices_detail
