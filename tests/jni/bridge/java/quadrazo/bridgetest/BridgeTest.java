package quadrazo.bridgetest;

import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;

/**
 * Drives the Android bridge inside a real VM: the game's calls into the host, the fallbacks of
 * a host that lacks methods, and the host's entry points reaching the game's main thread.
 * Exits with 1 when a check fails.
 */
public final class BridgeTest {
    static final String DEFAULT_ID = "DEFAULT-ID-0016X";
    static final double FRAME = 1.0 / 60;

    // The C++ half (BridgeTestShim.cpp).
    static native String[] runAllOperations(int rounds);
    static native String[] runWithHost(String className);
    static native String[] runOnNativeThread();
    static native String[] sharedDefaultIds(String className, String folder);
    static native String roundTrip(String text);
    static native String boundHostName();
    static native boolean registerEntryPointsOn(String className);
    static native void installHandlers();
    static native void clearHandler(String entry);
    static native String[] takeDelivered();
    static native void advance(double seconds);
    static native String[] startSocialRoad();
    static native String[] takeSocialReports();

    private static int failures = 0;
    private static String section = "";

    private static void check(boolean condition, String what) {
        if (!condition) {
            failures++;
            System.out.println("FAILED [" + section + "] " + what);
        }
    }

    private static void checkEquals(Object expected, Object actual, String what) {
        check(expected.equals(actual), what + ": expected <" + expected + "> but was <" + actual + ">");
    }

    /** What the host should see for one round of the shim's 23 operations. */
    static List<String> oneRoundOfHostCalls() {
        return Arrays.asList(
                "getVersion()",
                "doVibratePhone()",
                "loadAd(3)",
                "showAd(3)",
                "hideAd(1)",
                "signInUser()",
                "signOutUser()",
                "showAllAchievements()",
                "showAllLeaderboards()",
                "unlockAchievementThis(first-win \u00dc)",
                "incrementAchievementThis(steps,7)",
                "updateLeaderboardThis(board,9000000000123)",
                "showShareContent(,CODE \uD83D\uDE00 42,-5)",
                "openAppStore()",
                "openDeveloperAccount()",
                "showFBPage()",
                "showTwitterPage()",
                "checkPermission(Camera)",
                "checkPermission(Storage)",
                "requestPermission(Storage)",
                "openCamera()",
                "openGallery()",
                "displayToastMessage(Hello \uD83D\uDC4B w\u00f6rld)");
    }

    static void gameCallsReachTheHost() {
        section = "game to host";
        TestHost.takeCalls();
        final int rounds = 40;  // enough to trip -Xcheck:jni if local references leaked
        String[] results = runAllOperations(rounds);
        checkEquals(TestHost.DEVICE_ID, results[0], "device id");
        checkEquals(TestHost.VERSION, results[1], "version");
        checkEquals("true", results[2], "checkPermission(Camera)");
        checkEquals("false", results[3], "checkPermission(Storage)");

        List<String> expected = new ArrayList<>();
        expected.add("getUniqueID()");  // once, when the bridge is made
        for (int i = 0; i < rounds; i++) expected.addAll(oneRoundOfHostCalls());
        List<String> calls = TestHost.takeCalls();
        checkEquals(expected.size(), calls.size(), "number of host calls");
        for (int i = 0; i < Math.min(expected.size(), calls.size()); i++) {
            if (!expected.get(i).equals(calls.get(i))) {
                checkEquals(expected.get(i), calls.get(i), "host call " + i);
                break;
            }
        }
    }

    static void textsSurviveTheTripBothWays() {
        section = "texts";
        String[] texts = {"", "plain", "\u00e9\u00e8\u00fc \u0416", "\uD83C\uDFB2 dice \uD83D\uDE00", "nul\u0000inside"};
        for (String text : texts) checkEquals(text, roundTrip(text), "round trip");
        // A lone surrogate cannot be written as UTF-8: it comes back as the replacement character.
        checkEquals("a\uFFFDb", roundTrip("a\uD800b"), "lone surrogate");
    }

    static void missingMethodsFallBack() {
        section = "missing methods";
        PartialHost.takeCalls();
        String[] partial = runWithHost("quadrazo/bridgetest/PartialHost");
        checkEquals(DEFAULT_ID, partial[0], "device id without getUniqueID");
        checkEquals("1.0.0", partial[1], "version without getVersion");
        checkEquals("false", partial[2], "checkPermission with another signature");
        checkEquals("false", partial[3], "checkPermission(Storage)");
        // The methods it has still run, the throwing one included; the others are skipped.
        checkEquals(Arrays.asList("openCamera()", "displayToastMessage(Hello \uD83D\uDC4B w\u00f6rld)"),
                PartialHost.takeCalls(), "calls that reached the older host");

        String[] nulls = runWithHost("quadrazo/bridgetest/NullHost");
        checkEquals(DEFAULT_ID, nulls[0], "device id when the host gives null");
        checkEquals("1.0.0", nulls[1], "version when the host gives null");
        checkEquals("false", nulls[2], "checkPermission that throws");

        String[] none = runWithHost("quadrazo/bridgetest/NoSuchHost");
        checkEquals(DEFAULT_ID, none[0], "device id without a host class");
        checkEquals("1.0.0", none[1], "version without a host class");
        checkEquals("false", none[2], "checkPermission without a host class");
    }

    static void hostWithoutAnIdGetsOneOfItsOwn() throws Exception {
        section = "device id of its own";
        java.nio.file.Path folder = java.nio.file.Files.createTempDirectory("quadrazo-bridge-id");
        try {
            String[] ids = sharedDefaultIds("quadrazo/bridgetest/NullHost", folder.toString());
            check(ids[0].matches("[0-9a-f]{16}"), "a random id instead of the shared one: " + ids[0]);
            checkEquals(ids[0], ids[1], "the same id at the next start");
        } finally {
            try (java.util.stream.Stream<java.nio.file.Path> files = java.nio.file.Files.list(folder)) {
                for (java.nio.file.Path file : (Iterable<java.nio.file.Path>) files::iterator) {
                    java.nio.file.Files.delete(file);
                }
            }
            java.nio.file.Files.delete(folder);
        }
    }

    static void nativeThreadsAttachAndDetach() {
        section = "native thread";
        TestHost.takeCalls();
        String[] results = runOnNativeThread();
        checkEquals(TestHost.DEVICE_ID, results[0], "device id on a native thread");
        checkEquals(TestHost.VERSION, results[1], "version on a native thread");
        check(TestHost.takeCalls().contains("displayToastMessage(from a native thread)"),
                "toast from a native thread reached the host");
        for (Thread thread : Thread.getAllStackTraces().keySet()) {
            check(!thread.getName().equals("quadrazo-native"), "native thread still attached after it ended");
        }
    }

    static void entryPointsWaitForTheMainThread() {
        section = "entry points";
        installHandlers();
        advance(FRAME);
        takeDelivered();

        TestHost.setUserAvatar();
        TestHost.exitGame();
        TestHost.addCashBagPoint();
        TestHost.btnEnable();
        TestHost.loadRewardedVideoAds();
        checkEquals(0, takeDelivered().length, "handlers ran before the main-thread queue");
        advance(FRAME);
        checkEquals(Arrays.asList("setUserAvatar", "exitGame", "addCashBagPoint", "btnEnable",
                        "loadRewardedVideoAds"),
                Arrays.asList(takeDelivered()), "delivered on the next step");

        // The scene went away: its slot is empty, so the report does nothing.
        clearHandler("exitGame");
        TestHost.exitGame();
        advance(FRAME);
        checkEquals(0, takeDelivered().length, "report with an empty slot");

        // The slot is emptied after the report was queued but before the queue runs.
        TestHost.btnEnable();
        clearHandler("btnEnable");
        advance(FRAME);
        checkEquals(0, takeDelivered().length, "report whose slot emptied while queued");
    }

    static void entryPointsFromAnotherThread() throws InterruptedException {
        section = "other thread";
        installHandlers();
        advance(FRAME);
        takeDelivered();
        final int reports = 300;
        Thread host = new Thread(() -> {
            for (int i = 0; i < reports; i++) TestHost.addCashBagPoint();
        }, "host-ui");
        host.start();
        int delivered = 0;
        while (host.isAlive()) {
            advance(FRAME);
            delivered += countDelivered(takeDelivered());
        }
        host.join();
        advance(FRAME);
        delivered += countDelivered(takeDelivered());
        checkEquals(reports, delivered, "reports from the host thread");
    }

    private static int countDelivered(String[] names) {
        for (String name : names) check(name.equals("addCashBagPoint"), "delivered " + name);
        return names.length;
    }

    static void hostLackingEntryPointsKeepsTheOthers() {
        section = "registration";
        check(!registerEntryPointsOn("quadrazo/bridgetest/PartialHost"),
                "registration reports the missing entry points");
        installHandlers();
        PartialHost.btnEnable();
        advance(FRAME);
        checkEquals(Arrays.asList("btnEnable"), Arrays.asList(takeDelivered()),
                "the entry point the older host has");
    }

    static void socialPluginsAnswerOnTheMainThread() {
        section = "social plug-ins";
        TestHost.takeSocialCalls();
        String[] asked = startSocialRoad();
        checkEquals(Arrays.asList("loggedIn=true", "token=TOKEN-77"), Arrays.asList(asked),
                "what the game reads from the plug-in");
        checkEquals(Arrays.asList("facebookLogin(public_profile,user_friends)",
                        "facebookApi(/me,GET,{\"fields\":\"id,name\"},fbID)", "pushIdsAvailable()"),
                TestHost.takeSocialCalls(), "host calls");
        checkEquals(0, takeSocialReports().length, "reports ran inside the host's call");
        advance(FRAME);
        checkEquals(Arrays.asList("onLogin(true,)", "onAPI(fbID," + TestHost.FACEBOOK_ANSWER + ")",
                        "onIdsAvailable(push-77,push-token)"),
                Arrays.asList(takeSocialReports()), "reports on the next step");
    }

    static void unboundSocialLoginIsCancelled() {
        section = "no host class, social";
        String[] asked = startSocialRoad();
        checkEquals(Arrays.asList("loggedIn=false", "token="), Arrays.asList(asked), "plug-in state");
        advance(FRAME);
        checkEquals(Arrays.asList("onLogin(false,no Facebook plug-in)"),
                Arrays.asList(takeSocialReports()), "a login without a plug-in");
    }

    static void unboundBridgeFallsBack() {
        section = "no host class";
        checkEquals("", boundHostName(), "bound host");
        String[] results = runAllOperations(1);
        checkEquals(DEFAULT_ID, results[0], "device id");
        checkEquals("1.0.0", results[1], "version");
        checkEquals("false", results[2], "checkPermission(Camera)");
    }

    public static void main(String[] args) throws Exception {
        System.loadLibrary("quadrazo_bridge_test");
        boolean unbound = args.length > 0 && args[0].equals("--unbound");
        if (unbound) {
            unboundBridgeFallsBack();
            unboundSocialLoginIsCancelled();
        } else {
            section = "load";
            checkEquals("quadrazo/bridgetest/TestHost", boundHostName(), "bound host");
            gameCallsReachTheHost();
            textsSurviveTheTripBothWays();
            missingMethodsFallBack();
            hostWithoutAnIdGetsOneOfItsOwn();
            nativeThreadsAttachAndDetach();
            entryPointsWaitForTheMainThread();
            entryPointsFromAnotherThread();
            hostLackingEntryPointsKeepsTheOthers();
            socialPluginsAnswerOnTheMainThread();
        }
        if (failures > 0) {
            System.out.println(failures + " check(s) FAILED");
            System.exit(1);
        }
        System.out.println("bridge checks passed");
    }
}
