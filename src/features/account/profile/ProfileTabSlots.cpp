#include "features/account/profile/ProfileTabSlots.h"

ProfileTabSlots& profileTabSlots() {
    static ProfileTabSlots slots;
    return slots;
}
