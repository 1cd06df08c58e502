#pragma once
// The utility module every program formats its texts, dates and numbers through. The
// singletons keep no state (apart from the EAN digit buffers), so the globals below are
// constructed at load and shared by every thread. Nothing here reads the process locale:
// numbers always use "." and dates "yyyy-mm-dd" / "hh:nn:ss".

#include "platform/tdatetime.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <stdexcept>
#include <type_traits>

// 32-bit colour 00BBGGRR; a value with 0xFF in the top byte names a system colour.
using TColor = uint32_t;

// A text that cannot be converted (bad Base64, a scrambled text that is not hexadecimal).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// ---------------------------------------------------------------------------------------------
// Module functions

QString iff(bool b, const QString& vfalse, const QString& vtrue);
int iff(bool b, int vfalse, int vtrue);

// The program folder and one of its sub-folders, each ending with "/".
QString MojKatalog();
QString PodKatalog(const QString& katalog);

// Base64 (RFC 4648 alphabet, "=" padding, no line breaks). The byte forms work on raw bytes;
// the text forms treat the text as 8-bit Windows-1250, the way the stored texts were written.
QByteArray B64EncodeBytes(const QByteArray& s);
// Throws EConvertError("Base64: Incorrect string format") when the length is not a multiple of
// four; characters outside the alphabet count as 63.
QByteArray B64DecodeBytes(const QByteArray& s);
QString B64Encode(const QString& s);
QString B64Decode(const QString& s);
// The same as B64DecodeBytes without the exception.
bool TryB64Decode(const QByteArray& s, QByteArray& out);

// Key and stream constants of the password scrambler. The defaults are the values every
// installation has written its stored passwords with; a site may change them, but then every
// program must use the same values or the stored texts no longer read back.
struct TScramblerSettings {
    uint16_t key = 0x3C5A; // the mail-password key
    uint16_t m = 52845;
    uint16_t a = 22719;
};
void SetScramblerSettings(const TScramblerSettings& s);
TScramblerSettings ScramblerSettings();

// Scrambles a text for storage (9 random characters in front, UTF-8, hex pairs).
QString QQEncryptStr(const QString& s, uint16_t key);
QString QQEncryptStr(const QString& s); // with the mail-password key of the settings
// The inverse; throws EConvertError when a pair of characters is not hexadecimal.
QString QDecryptStr(const QString& s, uint16_t key);
QString QDecryptStr(const QString& s);
bool TryQDecryptStr(const QString& s, uint16_t key, QString& out);

// Phrases for the calendar names. The language layer installs its lookup once at start; until
// then (and in tests) the built-in Polish names are used.
using TPhraseLookup = QString (*)(int nr);
void SetUtilPhraseLookup(TPhraseLookup lookup);
QString UtilPhrase(int nr);

// A text shared between threads (error context of crash reports): every read and write is
// whole, so a reader on another thread never sees half an assignment.
class TSharedText {
public:
    TSharedText() = default;
    TSharedText(const TSharedText&) = delete;
    TSharedText& operator=(const TSharedText&) = delete;
    TSharedText& operator=(const QString& v);
    void Set(const QString& v) { *this = v; }
    QString Get() const;
    operator QString() const { return Get(); }
    void clear() { *this = QString(); }
    bool isEmpty() const { return Get().isEmpty(); }
    QByteArray toUtf8() const { return Get().toUtf8(); }

private:
    mutable std::mutex mutex_;
    QString text_;
};
QString operator+(const QString& a, const TSharedText& b);
QString operator+(const char* a, const TSharedText& b);
QString operator+(const TSharedText& a, const QString& b);

// Error context of the crash reports: the SQL text and message of the last failed select, and
// the name of the station's database operation under way.
extern TSharedText ESQL;
extern TSharedText EXCPT;
extern TSharedText ECMT;

// ---------------------------------------------------------------------------------------------
// Texts

// Grouping character of the "," picture flag; fixed so that no machine setting changes a text.
inline constexpr char16_t kThousandSeparator = u' ';

class TmyStr {
public:
    QString iff(bool state, const QString& str_false, const QString& str_true) const;

    QString BezSpacji(const QString& InputString) const;
    QString BezSpacjiZLewej(const QString& InputString) const;
    QString BezSpacjiZPrawej(const QString& InputString) const;
    QString WywalOstatniZnak(const QString& s, const QString& znak) const;
    QString DeleteSubStringInString(const QString& substring, const QString& InputString) const;
    QString DeleteLineBreaks(const QString& S) const;
    QString WywalOgonki(const QString& s) const;

    // Positions are 1-based and clamped like the old string routines.
    QString StrLeft(const QString& S, int Count) const;
    QString StrRestOf(const QString& S, int N) const;
    QString StrBefore(const QString& SubStr, const QString& S) const;
    QString StrAfter(const QString& SubStr, const QString& S) const;
    QString FirstWord(const QString& s) const;

    QString MyStringReplace(const QString& str, const QString& old, const QString& nw) const;
    QString stringof(const QString& s, int c) const;
    // Number picture formatting ("0", "#", ".", ",", literals, quoted texts, "E+00",
    // up to three ";" sections) with "." as decimal point; leading spaces are kept.
    QString FormatFloat(const QString& aFormat, double aValue) const;
    // FormatFloat without leading spaces (pictures like "# ### ##0" rely on it).
    QString MyFormatFloat(const QString& aFormat, double aValue) const;
    // The same texts written into out, for texts remade at every refresh: out stays as it is
    // when it already reads so, and is written in its own buffer when it has one.
    void FormatFloatTo(QString& out, const QString& aFormat, double aValue) const;
    void MyFormatFloatTo(QString& out, const QString& aFormat, double aValue) const;
    // out = text, in out's own buffer when it has one large enough.
    static void SetText(QString& out, QStringView text);

    bool IsCharInString(QChar c, const QString& S) const;
    int CountCharInStr(QChar c, const QString& S) const;
    int WordInString(const QString& s, QChar ds) const;
    bool CharIsHex(QChar C) const;
    bool StrIsHex(const QString& S) const;
    bool CharIsAlpha(QChar C) const; // decimal digits only
    bool StrIsAlpha(const QString& S) const;
    bool StrIsRealAlpha(const QString& S) const;

    void SL_copylines(const QStringList& ssource, QStringList& sdest, int acount) const;
    // Sorted without regard to case, Polish letters after their plain letters; of texts that
    // compare equal the first is kept.
    void SL_Sort_RemoveDuplicate(QStringList& sl) const;
    // The comparison SL_Sort_RemoveDuplicate uses: <0, 0, >0.
    int CompareText(const QString& a, const QString& b) const;
};

// ---------------------------------------------------------------------------------------------
// Dates and times

struct TDateTimeRange {
    TDateTime tStart = 0;
    TDateTime tStop = 0;
};

class Tmytime {
public:
    // "yyyy-mm-dd" and "hh:nn:ss", the framework's short date and long time texts.
    QString DateStr(TDateTime dt) const;
    QString TimeStr(TDateTime dt) const;

    QString AsStr(TDateTime vdt, int Styl, bool date_only = false) const;
    QString CzasToStr(TDateTime aDT, int Styl) const;
    QString TTostr(TDateTime dt) const;
    QString YMDasStr(int y, int m, int d) const;
    QString DateToDM(TDateTime t) const;
    QString TimeToGM(TDateTime t) const;
    QString date_time_code(TDateTime dt) const;
    QString date_time_codeEx(TDateTime dt) const;
    TDateTime decode_date_time(const QString& sx) const;
    QString DateFileName(TDateTime t, bool sec) const;
    QString DateFileNameShort(TDateTime t) const;

    // Durations. Negative durations show as zero.
    QString SecToGMS(double s) const;
    QString SecTcDGM(int64_t s) const;
    QString SecTcDGM2(int64_t s) const;
    QString SecToMS(int64_t s) const;
    QString SecToMS2(int64_t s) const;
    QString SecToH(double s) const;
    float LhToLh(double sec) const;
    QString LhToLhStr(double sec) const;
    // SecTcDGM and LhToLhStr written into out (see TmyStr::FormatFloatTo).
    void SecTcDGMTo(QString& out, int64_t s) const;
    void LhToLhStrTo(QString& out, double sec) const;

    QString MiesiacAsString(int nr) const;
    QString MonthAsStr(int nr) const;
    QString DayAsStr(int nr) const; // Monday-first
    QString DayAsStr(TDateTime dt) const;
    QString DayAsShortStr(int nr) const;
    QString DayAsShortStr(TDateTime dt) const;
    QString DzienT(int d) const; // Sunday-first
    QString DateToDzienT(TDateTime d) const;
    QString DzienTshort(int d) const;

    int Dni_w_miesiacu(int mc, int rok) const;
    TDateTime EncodeDateEnd(int rok, int mc) const; // 0 for a month outside 1..12
    TDateTime RokMcToDate(int rok, int mc) const;
    int MonthCount(int year) const;
    TDateTimeRange RangeBD(bool korekta) const;
    TDateTimeRange RangeBM(bool korekta) const;
    TDateTimeRange RangeBR(bool korekta) const;
    int DniOdDo(TDateTime D1, TDateTime d2) const;
    int DniOdDoTeraz(TDateTime D) const;
    int DniOdTerazDo(TDateTime D) const;
    int64_t SekundOdDo(TDateTime t1, TDateTime t2) const;
    TDateTime ChangeSeconds(TDateTime dt, int sec) const;
    int DayOfWeekYMD(int y, int m, int d) const; // Sunday-first, 0 for an invalid date
    int Rok(TDateTime t) const;
    int Mies(TDateTime t) const;
    int Dzien(TDateTime t) const;
    int Godzina(TDateTime t) const;
    int Minuta(TDateTime t) const;
    // Sets the computer's clock (needs the right to do so); false when refused.
    bool SetSystemTime(int Y, int M, int D, int G, int Mi) const;

    bool FreeDay(TDateTime dt) const;
    bool FreeDayYMD(int y, int m, int d) const;
    bool GMwZakresie(int G, int M, int OdG, int OdM, int DoG, int DoM) const;
    bool CzasWZakresie(TDateTime t, int OdG, int OdM, int DoG, int DoM) const;
    bool InRange(TDateTime dt, TDateTime start, TDateTime stop) const;
    bool IsToday(TDateTime dt) const;
    bool IsTomorrow(TDateTime dt) const;
    bool IsYesterday(TDateTime dt) const;
    bool IsAfterToday(TDateTime dt) const;
    bool IsAfterToday(int y, int mc, int d) const;
    bool IsCurrMounth(TDateTime dt) const;
    bool IsCurrMounth(int y, int mc) const;
    bool IsMouthAfter(int y, int m) const;
    bool IsValidYMD(int y, int mc, int d) const;
};

// ---------------------------------------------------------------------------------------------
// Numbers, bits, codes

class TMyMath {
public:
    float procent(int64_t calosc, int64_t czesc) const;
    float procent(double calosc, double czesc) const;
    // Mixed or other arithmetic types: integers take the integer form, the rest the float one.
    template <typename A, typename B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B> &&
             !(std::is_same_v<A, int64_t> && std::is_same_v<B, int64_t>)&&!(
                 std::is_same_v<A, double> &&
                 std::is_same_v<B, double>)) float procent(A calosc, B czesc) const {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B>)
            return procent(static_cast<int64_t>(calosc), static_cast<int64_t>(czesc));
        else
            return procent(static_cast<double>(calosc), static_cast<double>(czesc));
    }
    float procentF(double calosc, double prc) const;
};

using TVec = std::array<bool, 8>;

class TmyLogic {
public:
    QString BoolTxt(bool v, const QString& falsetxt, const QString& truetxt) const;
    TVec ByteToBin(uint8_t dz) const;
    uint8_t BinToByte(const TVec& V) const;
    bool TestBit(uint32_t n, int nrbit) const;
    uint32_t ChangeBit(uint32_t n, int nr, bool state) const;
};

// EAN-13 / EAN-8 codes. The digit buffers hold the code checked last.
class TCode_Ean {
public:
    std::array<int, 13> EAN13{};
    std::array<int, 8> EAN8{};

    bool checkSum_ean13() const;
    bool checkSum_ean8() const;
    bool EAN13Validator(const QString& EAN13Number);
    bool EAN8Validator(const QString& EAN8Number);
    // "20", the id in ten digits, the check digit; empty for a negative id.
    QString Ean13Create(int64_t ID) const;
    // The id inside a code made by Ean13Create, -1 when the code is not one.
    int Ean13IDEncode(const QString& EAN13Number);

    static int CheckDigit13(const std::array<int, 13>& d);
    static int CheckDigit8(const std::array<int, 8>& d);

private:
    mutable std::mutex mutex_;
};

// ---------------------------------------------------------------------------------------------
// Files and folders

class Tmyfile {
public:
    QString GetSpecialFolderPath(int FolderIndex) const;
    QString f_MojeDokumenty() const;
    QString f_DaneAplikacji() const;
    QString f_FolderTemp() const;
    QString ForceBackslash(const QString& PathName) const;
    bool MakeDir(const QString& dir) const;
    QString MakeValidFileName(const QString& Str) const;
    QString WymienPlikWSciezce(const QString& path, const QString& newfile) const;
    int64_t RozmiarPliku(const QString& path) const;
    // 64-bit, so folders above 2 GiB sum correctly; folder links are not followed.
    int64_t RozmiarKatalogu(const QString& dir, bool subdir) const;
    // Deletes the folder's files and empty sub-folders; never follows a link (a link is
    // removed itself) and never fails.
    void KasujzKatalogu(const QString& StartDir) const;
    QString BajtyToStr(int64_t x) const;
    bool SetFileDate(const QString& FileName, TDateTime FileDate) const;

    bool IniReadBool(const QString& ini, const QString& section, const QString& key) const;
    int IniReadInteger(const QString& ini, const QString& section, const QString& key,
                       int wd) const;
    QString IniReadString(const QString& ini, const QString& section, const QString& key) const;
    void IniWriteBool(const QString& ini, const QString& section, const QString& key, bool v) const;
    void IniWriteInteger(const QString& ini, const QString& section, const QString& key,
                         int v) const;
    void IniWriteString(const QString& ini, const QString& section, const QString& key,
                        const QString& v) const;
};

// ---------------------------------------------------------------------------------------------
// Colours (pure arithmetic on TColor; pictures and thumbnails live in the UI target)

// Resolves a system colour (top byte 0xFF) to its red-green-blue value; the UI target installs
// one that reads the palette. Without it a system colour resolves to a neutral grey.
using TSystemColorResolver = TColor (*)(TColor c);
void SetSystemColorResolver(TSystemColorResolver r);
TColor ColorToRGB(TColor c);

class TmyGraphColors {
public:
    TColor RandomColor() const;
    TColor Lighter(TColor Color, int Percent) const;
    TColor Darker(TColor Color, int Percent) const;
    bool FileExistAndGraph(const QString& path) const;
    static TColor RGB(int r, int g, int b);
    static int Red(TColor c) { return int(c & 0xFF); }
    static int Green(TColor c) { return int((c >> 8) & 0xFF); }
    static int Blue(TColor c) { return int((c >> 16) & 0xFF); }
};

// ---------------------------------------------------------------------------------------------
// Shell and waiting. The opening itself goes through an interface so that the UI target can
// use the desktop services and tests can record what was asked for.

class ISystemShell {
public:
    virtual ~ISystemShell() = default;
    virtual bool OpenDocument(const QString& fileName) = 0;
    virtual bool OpenUrl(const QString& address) = 0;
    virtual bool StartProgram(const QString& program, const QStringList& args,
                              const QString& workDir) = 0;
    virtual void SetBusyCursor(bool /*on*/) {}
};
// nullptr restores the default (xdg-open through QProcess, no cursor). The installed shell
// must outlive its use.
void SetSystemShell(ISystemShell* shell);
ISystemShell& SystemShell();

class TmySystem {
public:
    bool execute(const QString& filename) const;
    bool executeEx(const QString& filename, const QString& params, const QString& cdir) const;
    // Empty address: nothing. Addresses without "www", "http://" or "https://" in front get
    // "http://". Returns the address handed to the shell (empty when none).
    QString execute_www(const QString& adress) const;
    // dsec steps of 100 ms with the event loop served after each.
    void WaitWithProcess(int dsec, bool cur) const;
};

// ---------------------------------------------------------------------------------------------
// The module's singletons.

extern TmyStr myStr;
extern Tmytime myTime;
extern TMyMath myMath;
extern Tmyfile myFile;
extern TmyLogic myLogic;
extern TCode_Ean Code_Ean;
extern TmySystem mySystem;

// ---------------------------------------------------------------------------------------------
// Date-time values taken apart: one moment into its parts, a range into its length and texts.

class TQDateTime {
public:
    uint16_t year = 0;
    uint16_t mounth = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t min = 0;
    uint16_t sec = 0;
    uint16_t ssec = 0; // milliseconds
    uint16_t week = 0; // ISO 8601 week of the year
    uint8_t dayInMounth = 0; // kept for its readers; the writer leaves it
    QString DtAsIniCode;     // yyyymmddhhnn
    TDateTime fdt = 0;

    TDateTime vDT() const { return fdt; }
    // Stores the moment and fills every part and the code.
    void set_vDT(TDateTime dt);
};

class TQDoubleDateTime {
public:
    bool date_only = false;
    QString asString; // "od:" start "  do:" stop
    int64_t sec = 0;  // whole seconds from start to stop
    QString sec_DGM;
    TDateTime fdt_start = 0;
    TDateTime fdt_stop = 0;
    TQDateTime ob_dt_start;
    TQDateTime ob_dt_stop;

    TDateTime vDT_start() const { return fdt_start; }
    TDateTime vDT_stop() const { return fdt_stop; }
    // Each stores its end and recomputes the length, the texts and both parts.
    void set_vDT_start(TDateTime dt);
    void set_vDT_stop(TDateTime dt);

private:
    void Recalc();
};
