// Stands in for the game's activity: records every external call it receives.
package com.vornik.vegetable;

import com.vornik.utils.PluginManager;

public class TestActivity {
    public void callExternal(String command, String a, String b, String c) {
        PluginManager.calls.add(command + "|" + a + "|" + b + "|" + c);
    }

    public int textLength(String text) {
        return text.codePointCount(0, text.length());
    }
}
