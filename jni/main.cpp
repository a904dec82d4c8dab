// The library's entry points for the Java shell: the load hook that hands the virtual
// machine to the engine's Java bridge, the offer wall's report of earned points, and the
// start entry SDL's Android activity calls once it has a surface. The report comes on the
// shell's own thread, so it only hands the points over; the game thread credits them.
#include <iostream>

#include "Launcher.h"
#include "NormalCrossTool.h"
#include "engine/JavaBridge.h"

#ifdef VEG_HAVE_JNI
#include <jni.h>
#endif

extern "C" {

#ifdef VEG_HAVE_JNI
JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::JavaBridge::setJavaVM(vm);
    // This thread loaded the library and so sees the app's classes; the game thread, which
    // SDL starts, would see only the system's. The shell's class loader serves every look-up.
    eng::JavaBridge::useClassLoaderOf(NormalCrossTool::kPluginClass);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_vornik_vegetable_PointWall_sendEarnedPoint(JNIEnv* /*env*/,
                                                                           jobject /*thiz*/,
                                                                           jint points) {
    NormalCrossTool::addEarnedPoints(static_cast<int>(points));
}
#endif

// SDL's activity runs this on its own thread, as the desktop runs main(): the same launcher,
// the same launch sequence and frame loop, with the window backend.
__attribute__((visibility("default"))) int SDL_main(int argc, char* argv[]) {
    return launcherMain(argc, argv, std::cout, std::cerr);
}

}  // extern "C"
