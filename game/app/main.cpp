#include "app/GameApp.h"

int main(int argc, char** argv) {
#if defined(__EMSCRIPTEN__)
    // The page keeps the game: it plays on in the browser's frame callbacks after main returns.
    static GameApp* app = new GameApp();
    return app->PlayInBrowser(argc, argv);
#else
    GameApp app;
    return app.Run(argc, argv);
#endif
}
