/*
 * Holds the single shared set of slots, created on first use.
 */
#include "features/account/profile/ProfileTabSlots.h"

namespace account {

ProfileTabSlots& profileTabSlots() {
    static ProfileTabSlots slots;
    return slots;
}

}  // namespace account
