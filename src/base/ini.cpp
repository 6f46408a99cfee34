#include "base/ini.h"

#include "base/ansi.h"
#include "base/files.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr qsizetype kMaxValore = 499;

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmed(QByteArrayView v) {
    while (!v.isEmpty() && isBlank(v.front()))
        v = v.sliced(1);
    while (!v.isEmpty() && isBlank(v.back()))
        v.chop(1);
    return v;
}

bool endsLine(char c) {
    return c == '\r' || c == '\n';
}

// One line of the file without its line end; `next` is the offset of the following line.
struct Line {
    QByteArrayView text;
    qsizetype begin = 0;
    qsizetype next = 0;
};

// A text's lines, front to back. Any CR, LF or CR LF ends a line, so a file reads the same whatever its
// line ends. The next CR and the next LF are each searched for once, not once per line, so a file with
// one kind of line end only is still read in a single pass.
class Lines {
public:
    explicit Lines(const QByteArray& data) : data_(data) {}

    // The line that starts at `pos`; each call's `pos` lies beyond the previous one's.
    Line at(qsizetype pos) {
        const qsizetype end = std::min(following(cr_, '\r', pos), following(lf_, '\n', pos));
        qsizetype next = end;
        if (next < data_.size() && data_[next++] == '\r' && next < data_.size() && data_[next] == '\n')
            ++next;
        return {QByteArrayView(data_.constData() + pos, end - pos), pos, next};
    }

private:
    qsizetype following(qsizetype& found, char c, qsizetype pos) {
        if (found < pos) {
            found = data_.indexOf(c, pos);
            if (found < 0)
                found = data_.size();
        }
        return found;
    }

    const QByteArray& data_;
    qsizetype cr_ = -1;
    qsizetype lf_ = -1;
};

// The name of a section header line, or nothing when the line is not one.
std::optional<QByteArrayView> sectionName(QByteArrayView line) {
    line = trimmed(line);
    if (line.isEmpty() || line.front() != '[')
        return std::nullopt;
    const qsizetype close = line.indexOf(']');
    if (close < 0)
        return std::nullopt;
    return trimmed(line.sliced(1, close - 1));
}

bool sameName(QByteArrayView a, const QString& b) {
    const QString wanted = b.trimmed();
    // One byte per character, and names of different lengths never match: most lines of a file are
    // passed over without decoding them.
    if (a.size() != wanted.size())
        return false;
    return DaAnsi(a.toByteArray()).compare(wanted, Qt::CaseInsensitive) == 0;
}

QString cleanValue(QByteArrayView raw) {
    raw = trimmed(raw);
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.sliced(1, raw.size() - 2);
    return DaAnsi(raw.first(std::min(raw.size(), kMaxValore)).toByteArray());
}

// Calls `onKey(name, rawValue)` for every key line of the first section named `sezione`.
template <typename F> void forEachKey(const QByteArray& data, const QString& sezione, F onKey) {
    bool inSection = false;
    Lines lines(data);
    for (qsizetype pos = 0; pos < data.size();) {
        const Line line = lines.at(pos);
        pos = line.next;
        if (auto name = sectionName(line.text)) {
            if (inSection)
                return;
            inSection = sameName(*name, sezione);
            continue;
        }
        if (!inSection)
            continue;
        const qsizetype eq = line.text.indexOf('=');
        if (eq < 0)
            continue;
        if (!onKey(trimmed(line.text.first(eq)), line.text.sliced(eq + 1)))
            return;
    }
}

// Never blocks on a pipe or device, never follows a link the rules refuse, and never reads more than
// their bound: a file above it is read up to the bound when the rules let lookups do so, and not at all
// otherwise. The line the bound cuts is dropped, so no half of a line is taken for a key and its value.
ReadResult readForLookup(const QString& path, const ReadRules& rules, QByteArray& data) {
    const ReadResult result = ReadRegularFile(path, data, rules);
    if (result == ReadResult::TooLarge && rules.lookupsReadPrefix) {
        ReadFileStart(path, rules.limit, data, rules);
        qsizetype end = data.size();
        while (end > 0 && !endsLine(data.at(end - 1)))
            --end;
        data.truncate(end);
    } else if (result != ReadResult::Read) {
        data.clear();
    }
    return result;
}

QByteArray readAll(const QString& path, const ReadRules& rules) {
    QByteArray data;
    readForLookup(path, rules, data);
    return data;
}

} // namespace

bool LeggiIni(const QString& file, const QString& sezione, const QString& chiave, QString& valore,
              ReadRules regole) {
    return LeggiIniDati(readAll(file, regole), sezione, chiave, valore);
}

bool LeggiIniDati(const QByteArray& data, const QString& sezione, const QString& chiave, QString& valore) {
    valore.clear();
    forEachKey(data, sezione, [&](QByteArrayView name, QByteArrayView raw) {
        if (!sameName(name, chiave))
            return true;
        valore = cleanValue(raw);
        return false;
    });
    return !valore.isEmpty();
}

bool ScriviIni(const QString& file, const QString& sezione, const QString& chiave, const QString& valore,
               QString* errore, ReadRules regole) {
    // The whole file or nothing: a write over a cut or half-read file would lose the rest of it. A file
    // that cannot even be looked up is no missing file either.
    QByteArray data;
    const Presence presente = PathPresence(file, errore);
    if (presente == Presence::Unknown)
        return false;
    if (presente == Presence::Present) {
        const ReadResult letto = ReadRegularFile(file, data, regole, errore);
        if (letto != ReadResult::Read && letto != ReadResult::Empty)
            return false;
    }
    if (!ImpostaChiaveIni(data, sezione, chiave, valore)) {
        if (errore)
            *errore = QStringLiteral("no section or key name");
        return false;
    }
    return ScriviFileAtomico(file, data, errore);
}

bool ImpostaChiaveIni(QByteArray& data, const QString& sezione, const QString& chiave,
                      const QString& valore) {
    if (sezione.trimmed().isEmpty() || chiave.trimmed().isEmpty())
        return false;
    // A line break inside a value would turn the rest of it into keys or sections of its own.
    QString flat = valore;
    flat.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray keyLine = AdAnsi(chiave.trimmed()) + '=' + AdAnsi(flat);
    const QByteArray eol = "\r\n";

    qsizetype sectionStart = -1; // offset of the first line after the header
    qsizetype insertAt = -1;     // after the last non-blank line of the section
    Lines lines(data);
    for (qsizetype pos = 0; pos < data.size();) {
        const Line line = lines.at(pos);
        pos = line.next;
        if (auto name = sectionName(line.text)) {
            if (sectionStart >= 0)
                break;
            if (sameName(*name, sezione)) {
                sectionStart = line.next;
                insertAt = line.next;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        const qsizetype eq = line.text.indexOf('=');
        if (eq >= 0 && sameName(trimmed(line.text.first(eq)), chiave)) {
            // The line is written anew as the key's name, spelled as in the file, "=" and the value.
            const QByteArrayView nome = trimmed(line.text.first(eq));
            data.replace(line.begin, line.text.size(), nome.toByteArray() + '=' + AdAnsi(flat));
            return true;
        }
        if (!trimmed(line.text).isEmpty())
            insertAt = line.next;
    }

    if (sectionStart >= 0) {
        QByteArray insert = keyLine + eol;
        // The section's last line may be the file's last line without a line end.
        if (insertAt > 0 && !endsLine(data.at(insertAt - 1)))
            insert.prepend(eol);
        data.insert(insertAt, insert);
    } else {
        if (!data.isEmpty() && !endsLine(data.back()))
            data += eol;
        data += '[' + AdAnsi(sezione.trimmed()) + ']' + eol + keyLine + eol;
    }
    return true;
}

void CaricaLingua(const QString& file, const QString& lingua, int nMax, QStringList& arr) {
    arr = QStringList();
    if (nMax < 0)
        return;
    arr.resize(nMax + 1);
    // Text n is the first key spelled exactly as Format000(n): its number is read from the name instead
    // of looking every name up, which keeps the reload cheap enough to run at every window load.
    std::vector<bool> found(std::size_t(nMax) + 1, false);
    forEachKey(readAll(file, kSettingsRules), lingua, [&](QByteArrayView name, QByteArrayView raw) {
        if (name.size() < 3 || name.size() > 9 || (name.size() > 3 && name.front() == '0'))
            return true;
        int n = 0;
        for (char c : name) {
            if (c < '0' || c > '9')
                return true;
            n = n * 10 + (c - '0');
        }
        if (n <= nMax && !found[std::size_t(n)]) {
            found[std::size_t(n)] = true;
            arr[n] = cleanValue(raw);
        }
        return true;
    });
}

QString Format000(int i) {
    return QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
}

int ElencoSezioni(const QString& testo, QStringList& nomi) {
    QStringList found;
    // The "]" searched for is remembered, so a text of many "[" and no "]" is scanned once, not once per "[".
    qsizetype close = -1;
    qsizetype p = testo.indexOf(QLatin1Char('['));
    while (p >= 0) {
        if (close != -2 && close <= p) {
            close = testo.indexOf(QLatin1Char(']'), p + 1);
            if (close < 0)
                close = -2; // no "]" after this point
        }
        const qsizetype r = testo.indexOf(QLatin1Char('['), p + 1);
        if (close >= 0 && (r < 0 || close < r))
            found << testo.mid(p + 1, close - p - 1);
        p = r;
    }
    if (found.isEmpty())
        return -1;
    nomi = found;
    return int(found.size() - 1);
}

int ElencoChiavi(const QString& testo, QStringList& chiavi) {
    QStringList found;
    qsizetype start = 0; // just after the last line break seen
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const QChar c = testo.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            start = i + 1;
        else if (c == QLatin1Char('='))
            found << testo.mid(start, i - start);
    }
    if (found.isEmpty())
        return -1;
    chiavi = found;
    return int(found.size() - 1);
}

namespace {

bool isAsciiFolded(QChar c) {
    return c.unicode() < 0x80 && !(c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

// The case-folded form of a name as written in the file; plain ASCII names take the short way.
QString foldedName(QByteArrayView name) {
    QString out(name.size(), Qt::Uninitialized);
    QChar* p = out.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c >= 0x80)
            return DaAnsi(name.toByteArray()).toCaseFolded();
        p[i] = QChar(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    return out;
}

// A name asked for, trimmed and case-folded as LeggiIni compares it; already folded names cost nothing.
QString foldedQuery(const QString& name) {
    const QString t = name.trimmed();
    for (QChar c : t)
        if (!isAsciiFolded(c))
            return t.toCaseFolded();
    return t;
}

} // namespace

IniSnapshot::IniSnapshot(const QString& file, ReadRules regole) : file_(file) {
    result_ = readForLookup(file, regole, data_);
    index();
}

IniSnapshot IniSnapshot::DaDati(const QByteArray& data, const QString& file) {
    IniSnapshot snapshot;
    snapshot.file_ = file;
    snapshot.data_ = data;
    snapshot.index();
    return snapshot;
}

void IniSnapshot::index() {
    std::map<QString, std::pair<qsizetype, qsizetype>>* current = nullptr;
    Lines lines(data_);
    for (qsizetype pos = 0; pos < data_.size();) {
        const Line line = lines.at(pos);
        pos = line.next;
        if (auto name = sectionName(line.text)) {
            const auto [it, fresh] = sections_.try_emplace(foldedName(*name));
            current = fresh ? &it->second : nullptr;
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.text.indexOf('=');
        if (eq < 0)
            continue;
        current->try_emplace(foldedName(trimmed(line.text.first(eq))), line.begin + eq + 1,
                             line.text.size() - eq - 1);
    }
}

QString IniSnapshot::Value(const QString& sezione, const QString& chiave) const {
    QString valore;
    Leggi(sezione, chiave, valore);
    return valore;
}

bool IniSnapshot::Leggi(const QString& sezione, const QString& chiave, QString& valore) const {
    valore.clear();
    const auto section = sections_.find(foldedQuery(sezione));
    if (section == sections_.end())
        return false;
    const auto key = section->second.find(foldedQuery(chiave));
    if (key == section->second.end())
        return false;
    valore = cleanValue(QByteArrayView(data_).sliced(key->second.first, key->second.second));
    return !valore.isEmpty();
}
