/*
 * Fills the container from the HTTP client upwards: an API object takes the client's address and
 * must be stored before the service that takes the API's address, while the help service stands
 * alone.
 */
#include "features/lists/registration/ListServices.h"

#include "core/AppServices.h"
#include "features/lists/assistant/AiChatService.h"
#include "features/lists/help/HelpContentService.h"
#include "features/lists/playlists/PlaylistApi.h"
#include "features/lists/playlists/PlaylistService.h"

namespace lists {

void registerListServices(AppServices& s) {
    s.playlistApi.set(new PlaylistApi(&*s.httpClient));
    s.playlistService.set(new PlaylistService(&*s.playlistApi));
    s.aiChatApi.set(new AiChatApi(&*s.httpClient));
    s.aiChatService.set(new AiChatService(&*s.aiChatApi));
    s.helpContentService.set(new HelpContentService());
}

}  // namespace lists
