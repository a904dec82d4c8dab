// The bridge to the host's Java side. With a JVM (the phone's shell, or a test JVM) methods
// are found and called through JNI; otherwise an in-process registry of handlers stands in
// for the host (the desktop shell, tests). Only text arguments cross, converted to and from
// Java strings here, and every local reference made here is deleted here.
#include "engine/JavaBridge.h"

#include <map>
#include <mutex>

#include "engine/Log.h"

#ifdef VEG_HAVE_JNI
#include <pthread.h>

#include <atomic>

#include "JniAttach.h"
#endif

namespace eng {

namespace {
std::mutex gHostMutex;
std::map<std::string, std::shared_ptr<const HostHandler>> gHost;

std::string hostKey(const std::string& cls, const std::string& method, const std::string& sig) {
    return cls + "." + method + sig;
}

std::shared_ptr<const HostHandler> findHost(const std::string& cls, const std::string& method,
                                            const std::string& sig) {
    std::lock_guard<std::mutex> lock(gHostMutex);
    auto it = gHost.find(hostKey(cls, method, sig));
    return it == gHost.end() ? nullptr : it->second;
}

// "(Ljava/lang/String;...)R" with R one of V, I or an object type.
bool parseSignature(const std::string& sig, int& argCount, char& returnType) {
    static const std::string kString = "Ljava/lang/String;";
    if (sig.empty() || sig[0] != '(') return false;
    size_t pos = 1;
    argCount = 0;
    while (pos < sig.size() && sig[pos] != ')') {
        if (sig.compare(pos, kString.size(), kString) != 0) return false;
        pos += kString.size();
        ++argCount;
    }
    if (pos >= sig.size()) return false;
    std::string ret = sig.substr(pos + 1);
    if (ret == "V" || ret == "I") {
        returnType = ret[0];
        return true;
    }
    if (ret.size() > 2 && ret[0] == 'L' && ret.back() == ';' && ret.find(';') == ret.size() - 1) {
        returnType = 'L';
        return true;
    }
    return false;
}

#ifdef VEG_HAVE_JNI
std::atomic<JavaVM*> gVM{nullptr};
pthread_key_t gDetachKey;
std::once_flag gDetachKeyOnce;

// Classes found once, as global references; the app's class loader and its loadClass.
std::mutex gClassMutex;
std::map<std::string, jclass> gClasses;
jobject gLoader = nullptr;
jmethodID gLoadClass = nullptr;

void forgetClasses(JNIEnv* env) {
    std::lock_guard<std::mutex> lock(gClassMutex);
    for (auto& [name, c] : gClasses)
        if (env) env->DeleteGlobalRef(c);
    gClasses.clear();
    if (env && gLoader) env->DeleteGlobalRef(gLoader);
    gLoader = nullptr;
    gLoadClass = nullptr;
}

// Threads we attached are detached when they end, or the VM could never unload.
void detachOnExit(void*) {
    if (JavaVM* vm = gVM.load()) vm->DetachCurrentThread();
}

// A failed look-up's exception says nothing the log line does not; a call's is printed.
bool clearException(JNIEnv* env, bool describe = false) {
    if (!env->ExceptionCheck()) return false;
    if (describe) env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// UTF-8 to UTF-16 (what NewString takes); a broken byte becomes U+FFFD instead of upsetting
// the VM, which NewStringUTF would not forgive.
std::u16string toUtf16(const std::string& s) {
    std::u16string out;
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int extra;
        if (c < 0x80) {
            cp = c;
            extra = 0;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; ok && k <= extra; ++k) {
            if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        static const char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        i += extra + 1;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string toUtf8(const jchar* s, jsize n) {
    std::string out;
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// The arguments as Java strings, deleted when the call is over.
class JStringArgs {
  public:
    JStringArgs(JNIEnv* env, const std::vector<std::string>& args) : env_(env) {
        for (const std::string& a : args) {
            jstring s = JavaBridge::newString(env, a);
            if (!s) ok_ = false;
            jvalue v;
            v.l = s;
            values_.push_back(v);
        }
    }
    ~JStringArgs() {
        for (jvalue& v : values_)
            if (v.l) env_->DeleteLocalRef(v.l);
    }
    bool ok() const { return ok_; }
    const jvalue* values() const { return values_.empty() ? nullptr : values_.data(); }

  private:
    JNIEnv* env_;
    std::vector<jvalue> values_;
    bool ok_ = true;
};
#endif

#ifdef VEG_HAVE_JNI
// The class by its path ("com/vornik/utils/PluginManager"), found once and kept: through the
// app's class loader when one was taken, else FindClass. nullptr (exception cleared) when
// absent.
jclass findClass(JNIEnv* env, const std::string& path) {
    std::lock_guard<std::mutex> lock(gClassMutex);
    if (auto it = gClasses.find(path); it != gClasses.end()) return it->second;
    jclass local = nullptr;
    if (gLoader) {
        std::string dotted = path;
        for (char& ch : dotted)
            if (ch == '/') ch = '.';
        jstring name = JavaBridge::newString(env, dotted);
        if (name) {
            local = static_cast<jclass>(env->CallObjectMethod(gLoader, gLoadClass, name));
            if (clearException(env)) local = nullptr;  // ClassNotFoundException
            env->DeleteLocalRef(name);
        }
    } else {
        local = env->FindClass(path.c_str());
    }
    if (clearException(env) || !local) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    if (global) gClasses.emplace(path, global);
    return global;
}
#endif

// Checks a call against the method found before making it: calling through JNI with the
// wrong shape would crash the VM.
bool callable(const MethodInfo& info, bool wantStatic, char wantReturn, size_t argCount) {
    if (!info.host && !info.methodID) {
        ENG_LOG("JavaBridge: call of a method that was not found");
        return false;
    }
    if (info.isStatic != wantStatic || info.returnType != wantReturn ||
        static_cast<int>(argCount) != info.argCount) {
        ENG_LOG("JavaBridge: %s.%s%s called as a %s method returning '%c' with %zu argument(s)",
                info.className.c_str(), info.methodName.c_str(), info.signature.c_str(),
                wantStatic ? "static" : "instance", wantReturn, argCount);
        return false;
    }
    return true;
}

HostResult callHost(const MethodInfo& info, const JavaObject* self,
                    const std::vector<std::string>& args) {
    HostCall call{info.className, info.methodName, info.signature,
                  self ? self->hostClass() : std::string(), args};
    return (*info.host)(call);
}

enum class Lookup { Static, Instance };
}  // namespace

// --- JavaObject, MethodInfo -----------------------------------------------------------------

JavaObject::~JavaObject() {
    reset();
}

JavaObject::JavaObject(JavaObject&& other) noexcept
    : ref_(other.ref_), hostClass_(std::move(other.hostClass_)) {
    other.ref_ = nullptr;
    other.hostClass_.clear();
}

JavaObject& JavaObject::operator=(JavaObject&& other) noexcept {
    if (this != &other) {
        reset();
        ref_ = other.ref_;
        hostClass_ = std::move(other.hostClass_);
        other.ref_ = nullptr;
        other.hostClass_.clear();
    }
    return *this;
}

void JavaObject::reset() {
#ifdef VEG_HAVE_JNI
    if (ref_)
        if (JNIEnv* env = JavaBridge::getEnv()) env->DeleteGlobalRef(ref_);
#endif
    ref_ = nullptr;
    hostClass_.clear();
}

MethodInfo::~MethodInfo() {
    reset();
}

void MethodInfo::reset() {
    classID = nullptr;  // the bridge's to keep
    methodID = nullptr;
    isStatic = false;
    host.reset();
    className.clear();
    methodName.clear();
    signature.clear();
    argCount = 0;
    returnType = 'V';
}

// --- the VM -----------------------------------------------------------------------------------

void JavaBridge::setJavaVM(JavaVM* vm) {
#ifdef VEG_HAVE_JNI
    std::call_once(gDetachKeyOnce, [] { pthread_key_create(&gDetachKey, detachOnExit); });
    if (vm != gVM.load()) forgetClasses(getEnv());
    gVM.store(vm);
#else
    if (vm) ENG_LOG("JavaBridge: built without JNI; the Java VM is ignored");
#endif
}

JavaVM* JavaBridge::getJavaVM() {
#ifdef VEG_HAVE_JNI
    return gVM.load();
#else
    return nullptr;
#endif
}

bool JavaBridge::hasJavaVM() {
    return getJavaVM() != nullptr;
}

JNIEnv* JavaBridge::getEnv() {
#ifdef VEG_HAVE_JNI
    JavaVM* vm = gVM.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (rc == JNI_OK) return env;
    if (rc != JNI_EDETACHED) {
        ENG_LOG("JavaBridge: cannot get the Java environment (%d)", static_cast<int>(rc));
        return nullptr;
    }
    if (jni::attachCurrentThread(vm, &env) != JNI_OK) {
        ENG_LOG("JavaBridge: cannot attach the thread to the Java VM");
        return nullptr;
    }
    pthread_setspecific(gDetachKey, env);
    return env;
#else
    return nullptr;
#endif
}

bool JavaBridge::useClassLoaderOf(const char* className) {
#ifdef VEG_HAVE_JNI
    JNIEnv* env = getEnv();
    if (!env || !className) {
        ENG_LOG("JavaBridge: no Java VM to take a class loader from");
        return false;
    }
    jclass anchor = env->FindClass(className);
    if (!anchor) {
        clearException(env);
        ENG_LOG("JavaBridge: class %s not found; classes are looked up by FindClass", className);
        return false;
    }
    // Each step is checked before the next: a JNI call with an exception pending is an error.
    jclass classClass = env->GetObjectClass(anchor);
    jmethodID getLoader =
        env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader =
        getLoader && !clearException(env) ? env->CallObjectMethod(anchor, getLoader) : nullptr;
    jclass loaderClass = loader && !clearException(env) ? env->GetObjectClass(loader) : nullptr;
    jmethodID loadClass = loaderClass ? env->GetMethodID(loaderClass, "loadClass",
                                                         "(Ljava/lang/String;)Ljava/lang/Class;")
                                      : nullptr;
    const bool ok = !clearException(env) && loadClass;
    if (ok) {
        forgetClasses(env);
        std::lock_guard<std::mutex> lock(gClassMutex);
        gLoader = env->NewGlobalRef(loader);
        gLoadClass = loadClass;
        gClasses.emplace(className, static_cast<jclass>(env->NewGlobalRef(anchor)));
    } else {
        ENG_LOG("JavaBridge: the class loader of %s cannot be used", className);
    }
    for (jobject local : {static_cast<jobject>(anchor), static_cast<jobject>(classClass), loader,
                          static_cast<jobject>(loaderClass)})
        if (local) env->DeleteLocalRef(local);
    return ok;
#else
    (void)className;
    ENG_LOG("JavaBridge: built without JNI; no class loader to use");
    return false;
#endif
}

// --- the in-process host --------------------------------------------------------------------

void JavaBridge::registerHost(const std::string& className, const std::string& methodName,
                              const std::string& signature, HostHandler handler) {
    std::lock_guard<std::mutex> lock(gHostMutex);
    if (handler)
        gHost[hostKey(className, methodName, signature)] =
            std::make_shared<const HostHandler>(std::move(handler));
    else
        gHost.erase(hostKey(className, methodName, signature));
}

void JavaBridge::unregisterHost(const std::string& className, const std::string& methodName,
                                const std::string& signature) {
    registerHost(className, methodName, signature, nullptr);
}

void JavaBridge::clearHost() {
    std::lock_guard<std::mutex> lock(gHostMutex);
    gHost.clear();
}

// --- look-up ----------------------------------------------------------------------------------

namespace {
bool lookup(MethodInfo& info, Lookup kind, const char* className, const JavaObject* object,
            const char* methodName, const char* signature) {
    info.reset();
    if (!methodName || !signature || (!className && !object)) {
        ENG_LOG("JavaBridge: method look-up without a class, name or signature");
        return false;
    }
    const std::string cls = className ? className : object->hostClass();
    if (!parseSignature(signature, info.argCount, info.returnType)) {
        ENG_LOG("JavaBridge: %s.%s%s: unsupported signature", cls.c_str(), methodName, signature);
        return false;
    }
    info.isStatic = kind == Lookup::Static;
    info.className = cls;
    info.methodName = methodName;
    info.signature = signature;

#ifdef VEG_HAVE_JNI
    if (JavaBridge::hasJavaVM()) {
        JNIEnv* env = JavaBridge::getEnv();
        if (!env) return false;
        jclass c = nullptr;  // a local reference only for an object's own class
        if (object) {
            if (!object->get()) {
                ENG_LOG("JavaBridge: %s%s looked up on a null object", methodName, signature);
                info.reset();
                return false;
            }
            c = env->GetObjectClass(object->get());
        } else {
            c = findClass(env, className);
        }
        if (!c) {
            clearException(env);
            ENG_LOG("JavaBridge: class %s not found", cls.c_str());
            info.reset();
            return false;
        }
        jmethodID m = info.isStatic ? env->GetStaticMethodID(c, methodName, signature)
                                    : env->GetMethodID(c, methodName, signature);
        if (object) env->DeleteLocalRef(c);
        if (!m) {
            clearException(env);
            ENG_LOG("JavaBridge: method %s.%s%s not found", cls.c_str(), methodName, signature);
            info.reset();
            return false;
        }
        info.classID = object ? nullptr : c;
        info.methodID = m;
        return true;
    }
#endif
    if (object && !*object) {
        ENG_LOG("JavaBridge: %s%s looked up on a null object", methodName, signature);
        info.reset();
        return false;
    }
    info.host = findHost(cls, methodName, signature);
    if (!info.host) {
        ENG_LOG("JavaBridge: method %s.%s%s not found (no Java VM, no host handler)", cls.c_str(),
                methodName, signature);
        info.reset();
        return false;
    }
    return true;
}
}  // namespace

bool JavaBridge::getStaticMethodInfo(MethodInfo& info, const char* className,
                                     const char* methodName, const char* signature) {
    return lookup(info, Lookup::Static, className, nullptr, methodName, signature);
}

bool JavaBridge::getMethodInfo(MethodInfo& info, const char* className, const char* methodName,
                               const char* signature) {
    return lookup(info, Lookup::Instance, className, nullptr, methodName, signature);
}

bool JavaBridge::getObjectMethodInfo(MethodInfo& info, const JavaObject& object,
                                     const char* methodName, const char* signature) {
    return lookup(info, Lookup::Instance, nullptr, &object, methodName, signature);
}

// --- calls ------------------------------------------------------------------------------------

#ifdef VEG_HAVE_JNI
jstring JavaBridge::newString(JNIEnv* env, const std::string& text) {
    std::u16string u = toUtf16(text);
    jstring s =
        env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
    if (!s) clearException(env);
    return s;
}

std::string JavaBridge::toString(JNIEnv* env, jstring text) {
    if (!env || !text) return "";
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return "";
    }
    std::string out = toUtf8(chars, env->GetStringLength(text));
    env->ReleaseStringChars(text, chars);
    return out;
}

namespace {
// A result kept as a global reference, so that it may be used and dropped on any thread.
jobject globalOf(JNIEnv* env, jobject local) {
    if (!local) return nullptr;
    jobject global = env->ExceptionCheck() ? nullptr : env->NewGlobalRef(local);
    env->DeleteLocalRef(local);
    return global;
}

// One JNI call of any shape; R is what the call returns (jobject, jint, or bool for void).
template <class R, class F>
R callJni(MethodInfo& info, const std::vector<std::string>& args, R failed, F&& invoke) {
    JNIEnv* env = JavaBridge::getEnv();  // the calling thread's, whichever looked it up
    if (!env) return failed;
    JStringArgs jargs(env, args);
    if (!jargs.ok()) {
        ENG_LOG("JavaBridge: %s.%s: cannot convert the arguments", info.className.c_str(),
                info.methodName.c_str());
        return failed;
    }
    R result = invoke(env, jargs.values());
    if (clearException(env, true)) {
        ENG_LOG("JavaBridge: %s.%s%s threw an exception", info.className.c_str(),
                info.methodName.c_str(), info.signature.c_str());
        return failed;
    }
    return result;
}

}  // namespace
#endif

JavaObject JavaBridge::callStaticObjectMethod(MethodInfo& info,
                                              const std::vector<std::string>& args) {
    JavaObject out;
    if (!callable(info, true, 'L', args.size())) return out;
    if (info.host) {
        out.hostClass_ = callHost(info, nullptr, args).object;
        return out;
    }
#ifdef VEG_HAVE_JNI
    out.ref_ = callJni<jobject>(info, args, nullptr, [&](JNIEnv* env, const jvalue* v) {
        return globalOf(env, env->CallStaticObjectMethodA(info.classID, info.methodID, v));
    });
#endif
    return out;
}

int JavaBridge::callStaticIntMethod(MethodInfo& info, const std::vector<std::string>& args) {
    if (!callable(info, true, 'I', args.size())) return 0;
    if (info.host) return callHost(info, nullptr, args).intValue;
#ifdef VEG_HAVE_JNI
    return callJni<jint>(info, args, 0, [&](JNIEnv* env, const jvalue* v) {
        return env->CallStaticIntMethodA(info.classID, info.methodID, v);
    });
#else
    return 0;
#endif
}

bool JavaBridge::callStaticVoidMethod(MethodInfo& info, const std::vector<std::string>& args) {
    if (!callable(info, true, 'V', args.size())) return false;
    if (info.host) {
        callHost(info, nullptr, args);
        return true;
    }
#ifdef VEG_HAVE_JNI
    return callJni<bool>(info, args, false, [&](JNIEnv* env, const jvalue* v) {
        env->CallStaticVoidMethodA(info.classID, info.methodID, v);
        return true;
    });
#else
    return false;
#endif
}

namespace {
bool haveSelf(const MethodInfo& info, const JavaObject& self) {
    if (self) return true;
    ENG_LOG("JavaBridge: %s.%s called on a null object", info.className.c_str(),
            info.methodName.c_str());
    return false;
}
}  // namespace

bool JavaBridge::callVoidMethod(MethodInfo& info, const JavaObject& self,
                                const std::vector<std::string>& args) {
    if (!callable(info, false, 'V', args.size()) || !haveSelf(info, self)) return false;
    if (info.host) {
        callHost(info, &self, args);
        return true;
    }
#ifdef VEG_HAVE_JNI
    return callJni<bool>(info, args, false, [&](JNIEnv* env, const jvalue* v) {
        env->CallVoidMethodA(self.get(), info.methodID, v);
        return true;
    });
#else
    return false;
#endif
}

int JavaBridge::callIntMethod(MethodInfo& info, const JavaObject& self,
                              const std::vector<std::string>& args) {
    if (!callable(info, false, 'I', args.size()) || !haveSelf(info, self)) return 0;
    if (info.host) return callHost(info, &self, args).intValue;
#ifdef VEG_HAVE_JNI
    return callJni<jint>(info, args, 0, [&](JNIEnv* env, const jvalue* v) {
        return env->CallIntMethodA(self.get(), info.methodID, v);
    });
#else
    return 0;
#endif
}

JavaObject JavaBridge::callObjectMethod(MethodInfo& info, const JavaObject& self,
                                        const std::vector<std::string>& args) {
    JavaObject out;
    if (!callable(info, false, 'L', args.size()) || !haveSelf(info, self)) return out;
    if (info.host) {
        out.hostClass_ = callHost(info, &self, args).object;
        return out;
    }
#ifdef VEG_HAVE_JNI
    out.ref_ = callJni<jobject>(info, args, nullptr, [&](JNIEnv* env, const jvalue* v) {
        return globalOf(env, env->CallObjectMethodA(self.get(), info.methodID, v));
    });
#endif
    return out;
}

}  // namespace eng
