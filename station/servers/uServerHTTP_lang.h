#pragma once
// Web translation tables of the HTTP interface: the web texts, the web names of extended
// reasons and defect codes (folder "slang" beside the program), and the HTML fragments of the
// machine views. Loaded on the main thread at start and completed once the configuration is
// in; afterwards only read, from the HTTP workers.

#include <QtCore/QString>
#include <array>

class TServerHTTP_lang {
public:
    // Base state names 0..8: section "base" of the translation file, else the phrase table's.
    std::array<QString, 1001> glang{};
    std::array<QString, 1001> nglang{}; // web texts 0..300
    QString prefix = QStringLiteral("??");
    QString info;
    std::array<QString, 201> ext_state{};
    std::array<QString, 201> ext_defect{};
    QString json_params;
    QString lang_path;
    bool use_lang = false;
    bool use_translate = false;
    bool translate = false;
    bool use_all = false;

    // Loads slang/slang.ini and its translation file from the program folder (folder given:
    // tests).
    void create(const QString& programFolder);
    // Fills empty web names of reasons and defects from the loaded configuration.
    void after_config();

    // The names of a machine's model read the configuration tables: off the main thread the
    // caller holds a TMesCfgReadLock (not taken here, so that one answer reads them under one
    // lock).
    QString GetSRNAme(int nrsv, int nr, bool ulang) const;
    QString GetSRNAmeSV(int nrsv, bool ulang) const;
    QString GetKBNName(int nrsv, int nr, bool ulang) const;
    QString getStName(int nr) const;
    QString getSTNameSV(int nrsv) const;
    QString getStFullName(int nrsv, int nr) const;
    QString get_info() const;
};

extern TServerHTTP_lang sHTTP_Lang;

// HTML fragments of the machine views; texts from the data are escaped.
class ThtmlTool {
public:
    QString StateImg(int nrsv) const;
    QString AndonImg(int nrsv, bool big) const;
    QString zcimage(int nr) const;
    QString StateBC(int nrsv, bool right) const;
    QString StateCC(int nrsv) const;
    QString svName(int nrsv, bool andon) const;
    QString MatrixStateName(int nrsv, const QString& cls, bool lang) const;
    QString OuterDiv(const QString& content, const QString& cls, const QString& id) const;
    QString OuterDivS(const QString& content, const QString& style, const QString& id) const;
    QString Progress(const QString& cls, double percent) const;
    QString TaskProgress(const QString& cls, int nrsv) const;
    QString OEEProgress(const QString& cls, int nrsv, int range) const;
    QString dsp_dfc(int nrsv, int width) const;
    QString dsp_op(int nrsv, int width) const;
    QString dsp_pf(int nrsv, int width) const;
    QString dsp_cc(int nrsv, int width) const;
    QString lamp(int nrsv, int x, int y) const;
    QString lampB(int nrsv, const QString& positionStyle) const;
    // A class name from outside: only letters, digits, '_', '-' and blanks are kept.
    static QString SafeClass(const QString& cls);
};

extern ThtmlTool htool;
