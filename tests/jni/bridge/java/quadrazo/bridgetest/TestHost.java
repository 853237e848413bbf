package quadrazo.bridgetest;

import java.util.ArrayList;
import java.util.List;

/** Stands in for the host activity: every bridge method records its call and gives a canned answer. */
public final class TestHost {
    public static final String DEVICE_ID = "HOST-DEVICE-ID-7";
    public static final String VERSION = "2.5.1 \u2713 \uD83D\uDE00";

    private static final List<String> calls = new ArrayList<>();

    private TestHost() {}

    public static synchronized List<String> takeCalls() {
        List<String> taken = new ArrayList<>(calls);
        calls.clear();
        return taken;
    }

    private static synchronized void record(String call) {
        calls.add(call);
    }

    public static String getUniqueID() { record("getUniqueID()"); return DEVICE_ID; }
    public static String getVersion() { record("getVersion()"); return VERSION; }
    public static void doVibratePhone() { record("doVibratePhone()"); }
    public static void loadAd(int kind) { record("loadAd(" + kind + ")"); }
    public static void showAd(int kind) { record("showAd(" + kind + ")"); }
    public static void hideAd(int kind) { record("hideAd(" + kind + ")"); }
    public static void signInUser() { record("signInUser()"); }
    public static void signOutUser() { record("signOutUser()"); }
    public static void showAllAchievements() { record("showAllAchievements()"); }
    public static void showAllLeaderboards() { record("showAllLeaderboards()"); }
    public static void unlockAchievementThis(String id) { record("unlockAchievementThis(" + id + ")"); }
    public static void incrementAchievementThis(String id, int steps) {
        record("incrementAchievementThis(" + id + "," + steps + ")");
    }
    public static void updateLeaderboardThis(String id, long score) {
        record("updateLeaderboardThis(" + id + "," + score + ")");
    }
    public static void showShareContent(String title, String text, long number) {
        record("showShareContent(" + title + "," + text + "," + number + ")");
    }
    public static void openAppStore() { record("openAppStore()"); }
    public static void openDeveloperAccount() { record("openDeveloperAccount()"); }
    public static void showFBPage() { record("showFBPage()"); }
    public static void showTwitterPage() { record("showTwitterPage()"); }
    public static boolean checkPermission(String name) {
        record("checkPermission(" + name + ")");
        return name.equals("Camera");
    }
    public static void requestPermission(String name) { record("requestPermission(" + name + ")"); }
    public static void openCamera() { record("openCamera()"); }
    public static void openGallery() { record("openGallery()"); }
    public static void displayToastMessage(String text) { record("displayToastMessage(" + text + ")"); }

    // The game's entry points, registered by the library when it loads.
    public static native void setUserAvatar();
    public static native void exitGame();
    public static native void addCashBagPoint();
    public static native void btnEnable();
    public static native void loadRewardedVideoAds();

    // The Facebook and push plug-ins' layer: each answer comes back through a native, as the
    // SDKs' callbacks would, here at once on the calling thread.
    public static final String FACEBOOK_ANSWER = "{\"id\":\"77\",\"name\":\"Zo\u00eb \uD83D\uDE00 Longname\"}";
    private static final List<String> socialCalls = new ArrayList<>();
    private static boolean facebookLoggedIn = false;

    public static synchronized List<String> takeSocialCalls() {
        List<String> taken = new ArrayList<>(socialCalls);
        socialCalls.clear();
        return taken;
    }

    private static synchronized void recordSocial(String call) {
        socialCalls.add(call);
    }

    public static void facebookLogin(String permissions) {
        recordSocial("facebookLogin(" + permissions + ")");
        facebookLoggedIn = true;
        facebookLoginResult(true, "");
    }
    public static boolean facebookIsLoggedIn() { return facebookLoggedIn; }
    public static void facebookApi(String path, String method, String parameters, String tag) {
        recordSocial("facebookApi(" + path + "," + method + "," + parameters + "," + tag + ")");
        facebookApiResult(tag, FACEBOOK_ANSWER);
    }
    public static String facebookAccessToken() { return facebookLoggedIn ? "TOKEN-77" : null; }
    public static void pushIdsAvailable() {
        recordSocial("pushIdsAvailable()");
        pushIdsResult("push-77", "push-token");
    }

    public static native void facebookLoginResult(boolean isLogin, String message);
    public static native void facebookApiResult(String tag, String json);
    public static native void pushIdsResult(String userId, String pushToken);
}
