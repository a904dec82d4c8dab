// The library's entry points for the Java shell: the load hook that hands the virtual
// machine to the engine's Java bridge, and the offer wall's report of earned points. The
// report comes on the shell's own thread, so it only hands the points over; the game thread
// credits them.
#include "NormalCrossTool.h"
#include "engine/JavaBridge.h"

#ifdef VEG_HAVE_JNI
#include <jni.h>

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    eng::JavaBridge::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

JNIEXPORT void JNICALL Java_com_vornik_vegetable_PointWall_sendEarnedPoint(JNIEnv* /*env*/,
                                                                           jobject /*thiz*/,
                                                                           jint points) {
    NormalCrossTool::addEarnedPoints(static_cast<int>(points));
}

}  // extern "C"
#endif
