// The Java bridge: with nothing behind it every look-up fails cleanly; the in-process host
// answers exactly what was registered and is never called with the wrong shape.
#include "engine/JavaBridge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../engine/src/JniAttach.h"
#include "engine/Log.h"

using eng::HostCall;
using eng::HostResult;
using eng::JavaBridge;
using eng::JavaObject;
using eng::MethodInfo;

namespace {

// Bridge calls are tested in two settings: inside the test process, against handlers registered as
// lambdas, and in a separate JVM started as a child process. In the first, a handler is registered
// under class path, method name and signature, a look-up fills a MethodInfo, and the call
// functions go through that MethodInfo. The registrations belong to the bridge's static interface
// rather than to a test, so the fixture clears them before and after each of its tests. Handlers
// that record their calls append to the fixture's vector, which shows what got past the bridge's
// checks.
const char* kPlugin = "com/vornik/utils/PluginManager";
const char* kActivityClass = "com/vornik/vegetable/Vegetable";
const char* kCallSig =
    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V";

class JavaBridgeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        JavaBridge::clearHost();
        eng::Log::setQuiet(true);
    }
    // Some handlers capture the fixture's `this`, so they have to be dropped here, before the
    // fixture and its vector are destroyed.
    void TearDown() override {
        JavaBridge::clearHost();
        eng::Log::setQuiet(false);
    }
    // The desktop shell's part: an activity whose callExternal records its arguments.
    void registerShell() {
        // The string in the result names the class of the returned object, and the bridge hands it
        // back as a JavaObject whose hostClass() is that path. The call itself is not recorded, so
        // fetching the activity leaves calls_ empty.
        JavaBridge::registerHost(kPlugin, "getActivity", "()Ljava/lang/Object;",
                                 [](const HostCall&) {
                                     return HostResult{0, kActivityClass};
                                 });
        JavaBridge::registerHost(kActivityClass, "callExternal", kCallSig,
                                 [this](const HostCall& call) {
                                     calls_.push_back(call);
                                     return HostResult{};
                                 });
    }
    std::vector<HostCall> calls_;
};

TEST_F(JavaBridgeTest, WithNeitherVmNorHostEveryLookupFailsWithALogLine) {
    // This holds even with the JVM test in the same binary, because that test loads the library in
    // a child process.
    ASSERT_FALSE(JavaBridge::hasJavaVM());
    eng::LogCapture log;
    MethodInfo info;
    EXPECT_FALSE(
        JavaBridge::getStaticMethodInfo(info, kPlugin, "getActivity", "()Ljava/lang/Object;"));
    EXPECT_TRUE(log.contains("com/vornik/utils/PluginManager.getActivity"));
    EXPECT_FALSE(JavaBridge::getMethodInfo(info, kActivityClass, "callExternal", kCallSig));
    // Calls through a method that was not found do nothing and say so.
    JavaObject none = JavaBridge::callStaticObjectMethod(info);
    EXPECT_FALSE(none);
    EXPECT_FALSE(JavaBridge::callVoidMethod(info, none, {"a", "b", "c", "d"}));
    // An int call has no separate failure value: 0 is what a failed call gives, and only the log
    // tells it from a real zero.
    EXPECT_EQ(JavaBridge::callStaticIntMethod(info), 0);
    EXPECT_FALSE(JavaBridge::getObjectMethodInfo(info, none, "callExternal", kCallSig));
    EXPECT_FALSE(JavaBridge::getStaticMethodInfo(info, nullptr, "x", "()V"));
    // A lower bound, so the exact wording and any extra lines stay free to change.
    EXPECT_GE(log.lines().size(), 6u);
}

TEST_F(JavaBridgeTest, HostPlaysTheShellForTheExternalCall) {
    registerShell();
    MethodInfo getActivity;
    ASSERT_TRUE(JavaBridge::getStaticMethodInfo(getActivity, kPlugin, "getActivity",
                                                "()Ljava/lang/Object;"));
    JavaObject activity = JavaBridge::callStaticObjectMethod(getActivity);
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity.hostClass(), kActivityClass);

    MethodInfo call;
    ASSERT_TRUE(JavaBridge::getObjectMethodInfo(call, activity, "callExternal", kCallSig));
    EXPECT_TRUE(JavaBridge::callVoidMethod(call, activity, {"InsertAD", "start", "", ""}));
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].self, kActivityClass);
    EXPECT_EQ(calls_[0].methodName, "callExternal");
    // Empty strings count as arguments: the signature takes four, and the two blanks arrive in
    // their places.
    EXPECT_EQ(calls_[0].args, (std::vector<std::string>{"InsertAD", "start", "", ""}));

    // Found by class path as well as through the object.
    MethodInfo byClass;
    EXPECT_TRUE(JavaBridge::getMethodInfo(byClass, kActivityClass, "callExternal", kCallSig));
    // The same name with another signature is another method.
    MethodInfo other;
    EXPECT_FALSE(
        JavaBridge::getObjectMethodInfo(other, activity, "callExternal", "(Ljava/lang/String;)V"));
    // Found as a static method, it cannot be called as an instance one.
    MethodInfo asStatic;
    // registerHost is not told whether a method is static, so one registration satisfies both
    // kinds of look-up. The kind is fixed by the look-up that filled the MethodInfo, and the
    // instance call below is refused for it.
    ASSERT_TRUE(
        JavaBridge::getStaticMethodInfo(asStatic, kActivityClass, "callExternal", kCallSig));
    EXPECT_FALSE(JavaBridge::callVoidMethod(asStatic, activity, {"a", "b", "c", "d"}));
    EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(JavaBridgeTest, CallsOfTheWrongShapeNeverReachTheHost) {
    registerShell();
    // The handler reads args[0] without checking, relying on the bridge to refuse a call whose
    // argument count differs from the signature.
    JavaBridge::registerHost(kActivityClass, "count", "(Ljava/lang/String;)I",
                             [this](const HostCall& c) {
                                 calls_.push_back(c);
                                 return HostResult{static_cast<int>(c.args[0].size()), ""};
                             });
    MethodInfo getActivity;
    JavaBridge::getStaticMethodInfo(getActivity, kPlugin, "getActivity", "()Ljava/lang/Object;");
    JavaObject activity = JavaBridge::callStaticObjectMethod(getActivity);
    MethodInfo call, count;
    ASSERT_TRUE(JavaBridge::getObjectMethodInfo(call, activity, "callExternal", kCallSig));
    ASSERT_TRUE(JavaBridge::getObjectMethodInfo(count, activity, "count", "(Ljava/lang/String;)I"));

    // Capture starts after the look-ups, so the lines counted below come from the four refused
    // calls alone.
    eng::LogCapture log;
    EXPECT_FALSE(JavaBridge::callVoidMethod(call, activity, {"Share", "x", "y"}));  // 3 of 4
    EXPECT_EQ(JavaBridge::callIntMethod(call, activity, {"a", "b", "c", "d"}), 0);  // returns V
    EXPECT_FALSE(JavaBridge::callObjectMethod(call, activity, {"a", "b", "c", "d"}));
    EXPECT_FALSE(JavaBridge::callVoidMethod(call, JavaObject(), {"a", "b", "c", "d"}));  // no self
    EXPECT_TRUE(calls_.empty());
    EXPECT_GE(log.lines().size(), 4u);
    // The control case: one String in and an int out match the signature, so the handler runs and
    // returns the length of "four", 4.
    EXPECT_EQ(JavaBridge::callIntMethod(count, activity, {"four"}), 4);
}

TEST_F(JavaBridgeTest, SignaturesTheBridgeCannotCallAreRefusedAtLookup) {
    // Among these are an int, an Object and a missing bracket on the parameter side, and an array,
    // a long, an absent type, an unfinished class name and an empty one on the return side.
    const char* refused[] = {
        "(I)V",
        "(Ljava/lang/String;",
        "()",
        "()[B",
        "()J",
        "(Ljava/lang/Object;)V",
        "Ljava/lang/String;)V",
        "",
        "()Ljava/lang/String",
        "()L;",
    };
    for (const char* sig : refused) {
        // A handler is registered under the very same signature, so a failed look-up can't be put
        // down to a missing registration.
        JavaBridge::registerHost(kPlugin, "m", sig, [](const HostCall&) { return HostResult{}; });
        MethodInfo info;
        EXPECT_FALSE(JavaBridge::getStaticMethodInfo(info, kPlugin, "m", sig)) << sig;
    }
    const char* accepted[] = {"()V", "()I", "()Ljava/lang/Object;", kCallSig};
    for (const char* sig : accepted) {
        JavaBridge::registerHost(kPlugin, "m", sig, [](const HostCall&) { return HostResult{}; });
        MethodInfo info;
        EXPECT_TRUE(JavaBridge::getStaticMethodInfo(info, kPlugin, "m", sig)) << sig;
    }
}

TEST_F(JavaBridgeTest, UnregisteredHandlerIsGoneButAFoundMethodStaysCallable) {
    int calls = 0;
    JavaBridge::registerHost(kPlugin, "ping", "()V", [&](const HostCall&) {
        ++calls;
        return HostResult{};
    });
    MethodInfo info;
    ASSERT_TRUE(JavaBridge::getStaticMethodInfo(info, kPlugin, "ping", "()V"));
    JavaBridge::unregisterHost(kPlugin, "ping", "()V");
    // The MethodInfo filled before the removal still reaches the handler; unregistering affects
    // later look-ups only.
    EXPECT_TRUE(JavaBridge::callStaticVoidMethod(info));
    EXPECT_EQ(calls, 1);
    MethodInfo again;
    EXPECT_FALSE(JavaBridge::getStaticMethodInfo(again, kPlugin, "ping", "()V"));
}

// --- attaching a thread: one call for both jni.h prototypes -----------------------------------

// Stand-ins with the two prototypes of AttachCurrentThread: Android's jni.h takes JNIEnv**,
// the desktop JDK's void**. Each hands out its own environment.
struct FakeEnv {};
FakeEnv gFakeEnv;
struct AndroidStyleVm {
    int AttachCurrentThread(FakeEnv** env, void*) {
        *env = &gFakeEnv;
        return 7;
    }
};
struct JdkStyleVm {
    int AttachCurrentThread(void** env, void*) {
        *env = &gFakeEnv;
        return 8;
    }
};

TEST(JavaBridgeAttach, OneCallServesBothPrototypesOfAttachCurrentThread) {
    FakeEnv* env = nullptr;
    AndroidStyleVm android;
    EXPECT_EQ(eng::jni::attachCurrentThread(&android, &env), 7);
    EXPECT_EQ(env, &gFakeEnv);
    env = nullptr;
    JdkStyleVm jdk;
    EXPECT_EQ(eng::jni::attachCurrentThread(&jdk, &env), 8);
    EXPECT_EQ(env, &gFakeEnv);
}

}  // namespace
