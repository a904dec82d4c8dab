// Starts a shell the way a phone does: its classes come from a class loader of their own (the
// app's), which the system class loader cannot see, so a thread that the native library
// starts and attaches itself finds none of them through FindClass.
// Usage: java -cp <this class alone> com.vornik.vegetable.AppLoader <app classes> <main class> <args>
package com.vornik.vegetable;

import java.io.File;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.Arrays;

public class AppLoader {
    public static void main(String[] args) throws Exception {
        URL[] app = {new File(args[0]).toURI().toURL()};
        ClassLoader loader = new URLClassLoader(app, ClassLoader.getPlatformClassLoader());
        Method main = loader.loadClass(args[1]).getMethod("main", String[].class);
        main.invoke(null, (Object) Arrays.copyOfRange(args, 2, args.length));
    }
}
