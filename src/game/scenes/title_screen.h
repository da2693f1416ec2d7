// The Menu scene's title screen: the progress bar and status line, the log-in chooser and the log-in
// dialogs, with the LoginMgr that runs the start-up sequence.
#pragma once

namespace engine {
class Transform;
}
class LoginMgr;

// Builds the title screen under the Menu scene's canvas; the returned LoginMgr starts at once.
LoginMgr* BuildTitleScreen(engine::Transform* canvas);
