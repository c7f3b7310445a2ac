package com.game.wenlo.androidbase;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.channels.FileChannel;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.StandardCharsets;
import java.nio.file.AccessDeniedException;
import java.nio.file.FileAlreadyExistsException;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.ThreadLocalRandom;

/**
 * The desktop build of the game's Android support class: the same static methods the
 * Android build has, called by the game through JNI. There is no notification service on
 * the desktop, so the pending reminders are kept in the data folder as notifications.json,
 * in the very format (byte for byte) the native stand-in writes, so that either bridge
 * reads what the other left behind.
 *
 * The host (the game's JNI bridge) calls Init first and provides the two natives: the
 * device clock, which under automation is simulated and must not be read from the wall,
 * and the game's diagnostic log.
 */
public final class AndroidBase {
    private AndroidBase() {}

    private static final class Pending {
        int id;
        int delayDays;
        boolean repeat;
        String ticker;
        String title;
        String text;
        long scheduledAt; // device clock, microseconds of the local calendar
    }

    private static final int LOG_INFO = 0;
    private static final int LOG_ERROR = 2;

    private static String file;
    private static final TreeMap<Integer, Pending> pending = new TreeMap<>();

    // ---- provided by the host -----------------------------------------------------------

    private static native long DeviceNowMicros();

    private static native void NativeLog(int level, String message);

    private static long nowMicros() {
        try {
            return DeviceNowMicros();
        } catch (UnsatisfiedLinkError e) {
            // Run outside the game: the local wall clock, in the same unit.
            java.time.LocalDateTime t = java.time.LocalDateTime.now();
            return t.toEpochSecond(java.time.ZoneOffset.UTC) * 1_000_000L + t.getNano() / 1000;
        }
    }

    private static void log(int level, String message) {
        try {
            NativeLog(level, message);
        } catch (UnsatisfiedLinkError e) {
            System.err.println(message);
        }
    }

    /** Where the schedule lives; loads what an earlier run left there. */
    public static void Init(String dataDir) {
        file = dataDir + "/notifications.json";
        load();
    }

    // ---- the methods the game calls -----------------------------------------------------

    public static void SetNotification(String ticker, String title, String text, int nid, int delayDay) {
        schedule(ticker, title, text, nid, delayDay, false);
    }

    public static void SetRepeatNotification(String ticker, String title, String text, int nid, int delay) {
        schedule(ticker, title, text, nid, delay, true);
    }

    /** Harmless for an id with nothing scheduled. */
    public static void CancelPendingNotification(int id) {
        if (pending.remove(id) != null) save();
    }

    /** Nothing is shown on the desktop: the pending ones stay. */
    public static void ClearShowingNotification() {}

    public static void JumpToMarket() {
        log(LOG_INFO, "store page: the desktop build has no store to open (JumpToMarket)");
    }

    public static void JumpToMarketByPackageName(String packageName, boolean isGoogle) {
        log(LOG_INFO, "store page for " + packageName + ": the desktop build has no store to open");
    }

    public static boolean IsLaterTo19() {
        long microsOfDay = Math.floorMod(nowMicros(), 86_400_000_000L);
        return microsOfDay / 3_600_000_000L >= 19;
    }

    // ---- the schedule -------------------------------------------------------------------

    private static void schedule(String ticker, String title, String text, int nid, int delay, boolean repeat) {
        requireInit();
        Pending n = new Pending();
        n.id = nid;
        n.delayDays = delay;
        n.repeat = repeat;
        n.ticker = ticker == null ? "" : ticker;
        n.title = title == null ? "" : title;
        n.text = text == null ? "" : text;
        n.scheduledAt = nowMicros();
        pending.put(nid, n);
        save();
    }

    private static void requireInit() {
        if (file == null) throw new IllegalStateException("AndroidBase.Init(dataDir) was not called");
    }

    private static void load() {
        pending.clear();
        Path path = Paths.get(file);
        if (!Files.exists(path)) return;
        try {
            String content = StandardCharsets.UTF_8.newDecoder()
                    .decode(ByteBuffer.wrap(Files.readAllBytes(path))).toString();
            if (content.startsWith("\uFEFF")) content = content.substring(1);
            Object doc = new JsonReader(content).document();
            if (!(doc instanceof Map)) throw new IOException("the document is not an object");
            Object items = ((Map<?, ?>) doc).get("pending");
            if (!(items instanceof List)) throw new IOException("key 'pending' is not an array");
            for (Object item : (List<?>) items) {
                if (!(item instanceof Map)) throw new IOException("a pending entry is not an object");
                Map<?, ?> m = (Map<?, ?>) item;
                Pending n = new Pending();
                n.id = intField(m, "id");
                n.delayDays = intField(m, "delay_days");
                Object repeat = m.get("repeat");
                if (repeat != null && !(repeat instanceof Boolean)) throw new IOException("'repeat' is not a boolean");
                n.repeat = repeat != null && (Boolean) repeat;
                n.ticker = textField(m, "ticker");
                n.title = textField(m, "title");
                n.text = textField(m, "text");
                Object at = m.get("scheduled_at");
                if (at != null && !(at instanceof Long)) throw new IOException("'scheduled_at' is not an integer");
                n.scheduledAt = at == null ? 0 : (Long) at;
                pending.put(n.id, n);
            }
        } catch (IOException | RuntimeException e) {
            // A damaged schedule loses only reminders, which the next start renews.
            log(LOG_ERROR, "notification schedule " + file + " cannot be read, starting empty: " + describe(e));
            pending.clear();
        }
    }

    private static int intField(Map<?, ?> m, String key) throws IOException {
        Object v = m.get(key);
        if (!(v instanceof Long) || (Long) v < Integer.MIN_VALUE || (Long) v > Integer.MAX_VALUE) {
            throw new IOException("'" + key + "' is missing or not a 32-bit integer");
        }
        return (int) (long) (Long) v;
    }

    private static String textField(Map<?, ?> m, String key) throws IOException {
        Object v = m.get(key);
        if (!(v instanceof String)) throw new IOException("'" + key + "' is missing or not a text");
        return (String) v;
    }

    private static void save() {
        requireInit();
        StringBuilder out = new StringBuilder();
        if (pending.isEmpty()) {
            out.append("{\n  \"pending\": []\n}\n");
        } else {
            out.append("{\n  \"pending\": [\n");
            boolean first = true;
            for (Pending n : pending.values()) {
                if (!first) out.append(",\n");
                first = false;
                // Keys in sorted order, as the native stand-in's JSON library writes them.
                out.append("    {\n");
                out.append("      \"delay_days\": ").append(n.delayDays).append(",\n");
                out.append("      \"id\": ").append(n.id).append(",\n");
                out.append("      \"repeat\": ").append(n.repeat).append(",\n");
                out.append("      \"scheduled_at\": ").append(n.scheduledAt).append(",\n");
                out.append("      \"text\": ").append(quote(n.text)).append(",\n");
                out.append("      \"ticker\": ").append(quote(n.ticker)).append(",\n");
                out.append("      \"title\": ").append(quote(n.title)).append("\n");
                out.append("    }");
            }
            out.append("\n  ]\n}\n");
        }
        try {
            writeAtomically(Paths.get(file), out.toString());
        } catch (IOException | RuntimeException e) {
            log(LOG_ERROR, "notification schedule not saved: cannot write " + file + ": " + describe(e));
        }
    }

    static String quote(String s) {
        StringBuilder b = new StringBuilder(s.length() + 2).append('"');
        for (int i = 0; i < s.length(); ++i) {
            char c = s.charAt(i);
            switch (c) {
                case '"': b.append("\\\""); break;
                case '\\': b.append("\\\\"); break;
                case '\b': b.append("\\b"); break;
                case '\f': b.append("\\f"); break;
                case '\n': b.append("\\n"); break;
                case '\r': b.append("\\r"); break;
                case '\t': b.append("\\t"); break;
                default:
                    if (c < 0x20) {
                        b.append(String.format("\\u%04x", (int) c));
                    } else {
                        b.append(c);
                    }
            }
        }
        return b.append('"').toString();
    }

    /**
     * A temporary file beside the target, flushed to disk, then renamed over it: a failed
     * write (full disk, read-only folder) never destroys the earlier schedule.
     */
    private static void writeAtomically(Path target, String text) throws IOException {
        Path dir = target.toAbsolutePath().getParent();
        byte[] bytes = encode(text);
        Path temp = null;
        for (int attempt = 0; temp == null; ++attempt) {
            Path candidate = dir.resolve("." + target.getFileName() + ".tmp-"
                    + Long.toHexString(ThreadLocalRandom.current().nextLong() & 0xFFFFFFFFFFFFL));
            try {
                // Created with the usual permissions (the umask's), unlike a temp file.
                Files.createFile(candidate);
                temp = candidate;
            } catch (FileAlreadyExistsException e) {
                if (attempt > 100) throw e;
            }
        }
        try {
            if (Files.exists(target)) {
                try {
                    Files.setPosixFilePermissions(temp, Files.getPosixFilePermissions(target));
                } catch (UnsupportedOperationException ignored) {
                    // Not a POSIX file system: the usual permissions stay.
                }
            }
            try (FileChannel ch = FileChannel.open(temp, StandardOpenOption.WRITE)) {
                ByteBuffer buffer = ByteBuffer.wrap(bytes);
                while (buffer.hasRemaining()) ch.write(buffer);
                ch.force(true);
            }
            Files.move(temp, target, StandardCopyOption.ATOMIC_MOVE, StandardCopyOption.REPLACE_EXISTING);
        } catch (IOException | RuntimeException e) {
            try {
                Files.deleteIfExists(temp);
            } catch (IOException ignored) {
                // The write has failed already; a stray temporary file is harmless.
            }
            throw e;
        }
        // Make the rename itself durable; a folder that cannot be synced is not an error.
        try (FileChannel d = FileChannel.open(dir, StandardOpenOption.READ)) {
            d.force(true);
        } catch (IOException ignored) {
            // As above.
        }
    }

    private static byte[] encode(String text) throws CharacterCodingException {
        ByteBuffer b = StandardCharsets.UTF_8.newEncoder()
                .onMalformedInput(java.nio.charset.CodingErrorAction.REPLACE)
                .onUnmappableCharacter(java.nio.charset.CodingErrorAction.REPLACE)
                .encode(CharBuffer.wrap(text));
        byte[] out = new byte[b.remaining()];
        b.get(out);
        return out;
    }

    /** The system's reason, as the native side words it ("No space left on device"). */
    private static String describe(Exception e) {
        if (e instanceof AccessDeniedException) return "Permission denied";
        if (e instanceof NoSuchFileException) return "No such file or directory";
        if (e instanceof FileSystemException && ((FileSystemException) e).getReason() != null) {
            return ((FileSystemException) e).getReason();
        }
        return e.getMessage() != null ? e.getMessage() : e.toString();
    }

    /** Just enough JSON to read back the schedule: objects, arrays, texts, numbers, literals. */
    private static final class JsonReader {
        private final String s;
        private int i;

        JsonReader(String s) {
            this.s = s;
        }

        Object document() throws IOException {
            Object v = value(0);
            skipSpace();
            if (i != s.length()) throw error("unexpected text after the document");
            return v;
        }

        private IOException error(String what) {
            return new IOException("JSON at offset " + i + ": " + what);
        }

        private void skipSpace() {
            while (i < s.length()) {
                char c = s.charAt(i);
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
                ++i;
            }
        }

        private Object value(int depth) throws IOException {
            if (depth > 64) throw error("nested too deeply");
            skipSpace();
            if (i >= s.length()) throw error("unexpected end");
            char c = s.charAt(i);
            switch (c) {
                case '{': return object(depth);
                case '[': return array(depth);
                case '"': return text();
                case 't': return literal("true", Boolean.TRUE);
                case 'f': return literal("false", Boolean.FALSE);
                case 'n': return literal("null", null);
                default:
                    if (c == '-' || (c >= '0' && c <= '9')) return number();
                    throw error("unexpected character '" + c + "'");
            }
        }

        private Object literal(String word, Object v) throws IOException {
            if (!s.startsWith(word, i)) throw error("unexpected word");
            i += word.length();
            return v;
        }

        private Object number() throws IOException {
            int start = i;
            if (s.charAt(i) == '-') ++i;
            boolean integral = true;
            while (i < s.length()) {
                char c = s.charAt(i);
                if (c >= '0' && c <= '9') {
                    ++i;
                } else if (c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-') {
                    integral = false;
                    ++i;
                } else {
                    break;
                }
            }
            String t = s.substring(start, i);
            try {
                if (integral) return Long.parseLong(t);
                return Double.parseDouble(t);
            } catch (NumberFormatException e) {
                throw error("bad number " + t);
            }
        }

        private String text() throws IOException {
            StringBuilder b = new StringBuilder();
            ++i; // the opening quote
            while (true) {
                if (i >= s.length()) throw error("unterminated text");
                char c = s.charAt(i++);
                if (c == '"') return b.toString();
                if (c < 0x20) throw error("control character in a text");
                if (c != '\\') {
                    b.append(c);
                    continue;
                }
                if (i >= s.length()) throw error("unterminated escape");
                char e = s.charAt(i++);
                switch (e) {
                    case '"': b.append('"'); break;
                    case '\\': b.append('\\'); break;
                    case '/': b.append('/'); break;
                    case 'b': b.append('\b'); break;
                    case 'f': b.append('\f'); break;
                    case 'n': b.append('\n'); break;
                    case 'r': b.append('\r'); break;
                    case 't': b.append('\t'); break;
                    case 'u':
                        if (i + 4 > s.length()) throw error("short \\u escape");
                        try {
                            b.append((char) Integer.parseInt(s.substring(i, i + 4), 16));
                        } catch (NumberFormatException ex) {
                            throw error("bad \\u escape");
                        }
                        i += 4;
                        break;
                    default:
                        throw error("bad escape \\" + e);
                }
            }
        }

        private List<Object> array(int depth) throws IOException {
            List<Object> out = new ArrayList<>();
            ++i;
            skipSpace();
            if (i < s.length() && s.charAt(i) == ']') {
                ++i;
                return out;
            }
            while (true) {
                out.add(value(depth + 1));
                skipSpace();
                if (i >= s.length()) throw error("unterminated array");
                char c = s.charAt(i++);
                if (c == ']') return out;
                if (c != ',') throw error("expected ',' or ']'");
            }
        }

        private Map<String, Object> object(int depth) throws IOException {
            Map<String, Object> out = new LinkedHashMap<>();
            ++i;
            skipSpace();
            if (i < s.length() && s.charAt(i) == '}') {
                ++i;
                return out;
            }
            while (true) {
                skipSpace();
                if (i >= s.length() || s.charAt(i) != '"') throw error("expected a key");
                String key = text();
                skipSpace();
                if (i >= s.length() || s.charAt(i) != ':') throw error("expected ':'");
                ++i;
                out.put(key, value(depth + 1));
                skipSpace();
                if (i >= s.length()) throw error("unterminated object");
                char c = s.charAt(i++);
                if (c == '}') return out;
                if (c != ',') throw error("expected ',' or '}'");
            }
        }
    }
}
