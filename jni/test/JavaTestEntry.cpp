// Test-only native entry point of the Java test shell (jni/java): drives the engine's Java
// bridge from inside a real JVM whose shell classes came from an app class loader, as on a
// phone, on the calling thread and on threads of our own, and reports what went wrong as text
// ("" when all is well).
#ifdef VEG_HAVE_JNI
#include <jni.h>

#include <string>
#include <thread>

#include "../../engine/src/JniAttach.h"
#include "engine/JavaBridge.h"

namespace {

// The shell class as JNI's class look-up wants it, with slashes instead of dots.
const char* kPlugin = "com/vornik/utils/PluginManager";
const char* kCallSig =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

// The shell request as the game makes it: the activity from the plug-in manager, then its
// callExternal with four texts.
bool callExternal(const std::string& command, const std::string& a, const std::string& b,
                  const std::string& c) {
    // Both look-ups must succeed before anything is called, and the call's own result is returned,
    // so false can come from any of the steps.
    eng::MethodInfo getActivity;
    if (!eng::JavaBridge::getStaticMethodInfo(getActivity, kPlugin, "getActivity",
                                              "()Ljava/lang/Object;"))
        return false;
    eng::JavaObject activity = eng::JavaBridge::callStaticObjectMethod(getActivity);
    if (!activity) return false;
    eng::MethodInfo call;
    if (!eng::JavaBridge::getObjectMethodInfo(call, activity, "callExternal", kCallSig))
        return false;
    // The four texts must match kCallSig in number and order.
    return eng::JavaBridge::callVoidMethod(call, activity, {command, a, b, c});
}

}  // namespace

extern "C" JNIEXPORT jstring JNICALL Java_com_vornik_vegetable_BridgeCheck_runChecks(JNIEnv* env,
                                                                                     jclass) {
    std::string problems;
    auto check = [&](bool ok, const char* what) {
        if (!ok) problems += std::string(what) + "; ";
    };
    JavaVM* vm = nullptr;
    env->GetJavaVM(&vm);
    check(eng::JavaBridge::getJavaVM() == vm, "the load hook did not hand the VM over");
    {
        // As on a phone: the shell came from the app's class loader, so a thread of our own
        // finds none of its classes through FindClass (else this check would prove nothing).
        bool hidden = false;
        std::thread([&] {
            JNIEnv* own = nullptr;
            if (eng::jni::attachCurrentThread(vm, &own) != JNI_OK) return;
            jclass c = own->FindClass(kPlugin);
            hidden = c == nullptr;
            if (own->ExceptionCheck()) own->ExceptionClear();
            if (c) own->DeleteLocalRef(c);
            vm->DetachCurrentThread();
        }).join();
        check(hidden, "the shell's classes are visible to the system class loader");

        // A thread of our own finds a shell class nothing has looked up yet, and calls it.
        bool foundLate = false;
        std::thread([&] {
            eng::MethodInfo length;
            foundLate = eng::JavaBridge::getMethodInfo(length, "com/vornik/vegetable/TestActivity",
                                                       "textLength", "(Ljava/lang/String;)I");
        }).join();
        check(foundLate, "a native thread could not find a shell class");

        check(callExternal("Share", "/data/share.png", "", ""), "call on the JVM's thread");

        bool threadOk = false;
        std::thread other([&] { threadOk = callExternal("MoreGame", "pointWall", "é中", "😀"); });
        other.join();
        check(threadOk, "call from a native thread");

        // The class is looked up once; what the look-up and the call hand out work on any
        // thread.
        eng::MethodInfo getActivity, again;
        check(eng::JavaBridge::getStaticMethodInfo(getActivity, kPlugin, "getActivity",
                                                   "()Ljava/lang/Object;") &&
                  eng::JavaBridge::getStaticMethodInfo(again, kPlugin, "getActivity",
                                                       "()Ljava/lang/Object;"),
              "getActivity() not found");
        check(getActivity.classID && getActivity.classID == again.classID,
              "the shell's class was looked up again");
        eng::JavaObject activity = eng::JavaBridge::callStaticObjectMethod(getActivity);
        eng::MethodInfo call;
        check(eng::JavaBridge::getObjectMethodInfo(call, activity, "callExternal", kCallSig),
              "callExternal() not found");
        bool crossed = false;
        std::thread([&] {
            eng::JavaObject fresh = eng::JavaBridge::callStaticObjectMethod(getActivity);
            crossed = fresh && eng::JavaBridge::callVoidMethod(call, activity,
                                                               {"RateGame", "pointWall", "", ""});
        }).join();
        check(crossed, "a method and an object found on one thread failed on another");

        eng::MethodInfo info;
        check(!eng::JavaBridge::getStaticMethodInfo(info, kPlugin, "noSuchMethod", "()V"),
              "a missing method was found");
        check(!env->ExceptionCheck(), "a failed method look-up left an exception");
        check(!eng::JavaBridge::getStaticMethodInfo(info, "com/vornik/NoSuchClass", "x", "()V"),
              "a missing class was found");
        check(!env->ExceptionCheck(), "a failed class look-up left an exception");

        check(eng::JavaBridge::getStaticMethodInfo(info, kPlugin, "fail", "()V"),
              "fail() not found");
        check(!eng::JavaBridge::callStaticVoidMethod(info), "a throwing call reported success");
        check(!env->ExceptionCheck(), "a throwing call left its exception");

        eng::MethodInfo echo;
        check(eng::JavaBridge::getStaticMethodInfo(echo, kPlugin, "echo",
                                                   "(Ljava/lang/String;)Ljava/lang/String;"),
              "echo() not found");
        eng::JavaObject text = eng::JavaBridge::callStaticObjectMethod(echo, {"héllo 中 😀"});
        check(eng::JavaBridge::toString(env, static_cast<jstring>(text.get())) == "héllo 中 😀",
              "text did not survive the round trip");
        check(!eng::JavaBridge::callStaticObjectMethod(echo, {}),
              "a call with too few arguments ran");

        eng::MethodInfo length;
        check(eng::JavaBridge::getObjectMethodInfo(length, activity, "textLength",
                                                   "(Ljava/lang/String;)I"),
              "textLength() not found");
        check(eng::JavaBridge::callIntMethod(length, activity, {"héllo"}) == 5, "int result wrong");
    }  // every reference is let go while the VM is still known

    eng::JavaBridge::setJavaVM(nullptr);
    return env->NewStringUTF(problems.c_str());
}
#endif
