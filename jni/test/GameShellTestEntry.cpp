// Test-only native entry points of the Java test shell (jni/java GameShellCheck): make the
// game's own shell requests from inside a real JVM and read back the offer-wall points
// waiting to be credited.
#ifdef VEG_HAVE_JNI
#include <jni.h>

#include <string>

#include "NormalCrossTool.h"

extern "C" JNIEXPORT jstring JNICALL
Java_com_vornik_vegetable_GameShellCheck_makeGameRequests(JNIEnv* env, jclass) {
    std::string problems;
    if (NormalCrossTool::callExternal_Android("InsertAD", "gameover", "", "") != 1)
        problems += "InsertAD was not taken; ";
    if (NormalCrossTool::callExternal_Android("exitGame", nullptr, nullptr, nullptr) != 1)
        problems += "exitGame was not taken; ";
    return env->NewStringUTF(problems.c_str());
}

extern "C" JNIEXPORT jlong JNICALL Java_com_vornik_vegetable_GameShellCheck_pendingPoints(JNIEnv*,
                                                                                          jclass) {
    return static_cast<jlong>(NormalCrossTool::pendingEarnedPoints());
}
#endif
