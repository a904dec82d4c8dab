// JavaBridge: finds a static or instance method of the host's Java side by class path, name
// and signature, and calls it with text arguments. Two ways to reach the host:
//  - real JNI, once the library has been loaded by a JVM and setJavaVM() was called (threads
//    that are not attached yet are attached on first use and detached when they end).
//    Classes are looked up once and kept; on a phone a thread the library started itself
//    sees only the system's classes through FindClass, so the app's class loader is taken
//    on the thread that loaded the library (useClassLoaderOf) and every look-up goes
//    through it. What a look-up hands out holds no thread's references: it may be called
//    from any thread;
//  - an in-process registry: the desktop shell or a test registers a handler per
//    "class path + method name + signature" and plays the host's part.
// With neither present every lookup fails cleanly: false and a log line.
// Supported signatures take only java.lang.String arguments and return void, int or an
// object; anything else is refused at lookup, since a wrong call through JNI would crash.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#ifdef VEG_HAVE_JNI
#include <jni.h>
#endif

namespace eng {

#ifndef VEG_HAVE_JNI
// Without a JDK the JNI types are opaque; only the in-process registry can answer.
struct JNIEnvOpaque;
struct JavaVMOpaque;
using JNIEnv = JNIEnvOpaque;
using JavaVM = JavaVMOpaque;
using jclass = void*;
using jmethodID = void*;
using jobject = void*;
#endif

// What an in-process handler receives and answers.
struct HostCall {
    std::string className;  // the class path the method was found on
    std::string methodName;
    std::string signature;
    std::string self;               // class path of the called object; "" for a static call
    std::vector<std::string> args;  // the text arguments, in order
};
struct HostResult {
    int intValue = 0;    // methods returning int
    std::string object;  // methods returning an object: its class path; "" for null
};
using HostHandler = std::function<HostResult(const HostCall&)>;

// An object handed back by the host: a JNI global reference (deleted with the handle, usable
// on any thread) or an in-process host object (its class path).
class JavaObject {
  public:
    JavaObject() = default;
    ~JavaObject();
    JavaObject(JavaObject&& other) noexcept;
    JavaObject& operator=(JavaObject&& other) noexcept;
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    explicit operator bool() const { return ref_ != nullptr || !hostClass_.empty(); }
    const std::string& hostClass() const { return hostClass_; }
    jobject get() const { return ref_; }

  private:
    friend class JavaBridge;
    void reset();
    jobject ref_ = nullptr;  // JNI global reference
    std::string hostClass_;  // in-process object
};

// A method found by getStaticMethodInfo / getMethodInfo: callable from any thread. The class
// is the bridge's own global reference, kept as long as the VM is.
struct MethodInfo {
    jclass classID = nullptr;
    jmethodID methodID = nullptr;

    MethodInfo() = default;
    ~MethodInfo();
    MethodInfo(const MethodInfo&) = delete;
    MethodInfo& operator=(const MethodInfo&) = delete;
    void reset();

    // Kept for the call: which way the method was found and its shape.
    bool isStatic = false;
    std::shared_ptr<const HostHandler> host;  // in-process registry entry
    std::string className, methodName, signature;
    int argCount = 0;
    char returnType = 'V';  // 'V', 'I' or 'L'
};

class JavaBridge {
  public:
    // JNI: the VM that loaded the library (JNI_OnLoad); nullptr forgets it and the classes
    // kept for it.
    static void setJavaVM(JavaVM* vm);
    // On the thread that loaded the library (JNI_OnLoad), where FindClass sees the app's
    // classes: finds `className` and keeps its class loader for every later look-up, from
    // any thread. False (and a log line) when the class is not there.
    static bool useClassLoaderOf(const char* className);
    static JavaVM* getJavaVM();
    static bool hasJavaVM();
    // The calling thread's environment, attaching the thread when needed; nullptr without
    // a VM.
    static JNIEnv* getEnv();

    // In-process host: answers "className.methodName signature" while no VM is set.
    static void registerHost(const std::string& className, const std::string& methodName,
                             const std::string& signature, HostHandler handler);
    static void unregisterHost(const std::string& className, const std::string& methodName,
                               const std::string& signature);
    static void clearHost();

    // Finds the method; false (and a log line) when it is absent or its signature is not one
    // the bridge can call.
    static bool getStaticMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);
    static bool getMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                              const char* signature);
    // An instance method of the object's own class (the usual way to reach an activity).
    static bool getObjectMethodInfo(MethodInfo& info, const JavaObject& object,
                                    const char* methodName, const char* signature);

    // Calls; the argument count must match the signature (otherwise nothing is called and
    // the call logs and returns the empty result). A Java exception is logged and cleared.
    static JavaObject callStaticObjectMethod(MethodInfo& info,
                                             const std::vector<std::string>& args = {});
    static int callStaticIntMethod(MethodInfo& info, const std::vector<std::string>& args = {});
    static bool callStaticVoidMethod(MethodInfo& info, const std::vector<std::string>& args = {});
    static bool callVoidMethod(MethodInfo& info, const JavaObject& self,
                               const std::vector<std::string>& args = {});
    static int callIntMethod(MethodInfo& info, const JavaObject& self,
                             const std::vector<std::string>& args = {});
    static JavaObject callObjectMethod(MethodInfo& info, const JavaObject& self,
                                       const std::vector<std::string>& args = {});

#ifdef VEG_HAVE_JNI
    // Text conversion helpers (JNI only). The returned jstring is a local reference.
    static jstring newString(JNIEnv* env, const std::string& text);
    static std::string toString(JNIEnv* env, jstring text);
#endif
};

}  // namespace eng
