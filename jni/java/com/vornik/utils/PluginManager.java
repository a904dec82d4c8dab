// The test shell's plug-in manager: the same class, method names and signatures the game's
// native side looks up on the phone, with an activity that records what it is asked to do.
package com.vornik.utils;

import com.vornik.vegetable.TestActivity;
import java.util.ArrayList;
import java.util.Collections;
import java.util.List;

public class PluginManager {
    public static final List<String> calls = Collections.synchronizedList(new ArrayList<>());
    private static final TestActivity activity = new TestActivity();

    public static Object getActivity() {
        return activity;
    }

    // Lets the native side see how a Java exception comes back to it.
    public static void fail() {
        throw new IllegalStateException("the shell refused");
    }

    public static String echo(String text) {
        return text;
    }
}
