// The demo plant generator.
//
// Determinism: one pseudo-random stream (splitmix64, integer arithmetic only)
// drives every choice, in a fixed order, and weights are whole hundredths of
// a kilogram until they are written; so the same options give byte-identical
// rows on every run.
//
// Rare cases that the reports treat apart (carcasses marked 'GX', reversed
// quarterings, weighings of form 'C', lots without a piece type, ...) occur
// at realistic rates, and on top of that a few animals of every slaughter day
// are chosen to carry them, so that even a tiny plant shows each of them.

#include "suitedb/DemoPlant.h"

#include "suitedb/Logo.h"
#include "suitedb/Schema.h"
#include "suitedb/Sqlite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <string>

namespace suitedb {

namespace {

// ---------------------------------------------------------------------------
// Pseudo-random numbers

class Random {
public:
    // The seed is the whole state, so two Builders given the same seed draw the same sequence of
    // numbers.
    explicit Random(std::uint64_t seed) : state_(seed) {}

    // One splitmix64 step: the state advances by a fixed odd increment and is then mixed by shifts
    // and multiplications. All arithmetic is unsigned 64-bit, so wrap-around is well defined.
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // A whole number from lo to hi, both included.
    std::int64_t between(std::int64_t lo, std::int64_t hi)
    {
        // Reduces one draw modulo the size of the range. For example, between(8, 24) gives 8 +
        // next() % 17. Every call, including chance(), consumes exactly one next(), so adding or
        // removing a draw anywhere shifts every later value.
        return lo + static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // True with the given chance in thousandths.
    bool chance(int perMille) { return between(0, 999) < perMille; }

private:
    // The only state of the generator; it changes only in next().
    std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Time: module days (days since 1899-12-30, time as the fraction), written as
// Julian day numbers.

constexpr int kSecondsPerDay = 86400;

// A moment kept as a day plus seconds that may run past midnight. Comparisons and julian() work on
// the total, so {d, 90000} is the same moment as {d + 1, 3600}.
struct Instant {
    std::int64_t day = 0;      // module day number
    std::int64_t second = 0;   // seconds after that day's midnight (may exceed a day)

    // For example, {45000, 3600} gives 45000 * 86400 + 3600 seconds.
    std::int64_t totalSeconds() const { return day * kSecondsPerDay + second; }
    double julian() const
    {
        // Normalises overflowing seconds into the day before converting. {10, 90000} gives a total
        // of 954000, which is d = 11 and s = 3600, so module day 11.041666… is converted.
        const std::int64_t total = totalSeconds();
        const std::int64_t d = total / kSecondsPerDay;
        const std::int64_t s = total % kSecondsPerDay;
        return dbaccess::toJulianDay(dbaccess::DateTime{static_cast<double>(d) + static_cast<double>(s) / kSecondsPerDay});
    }
    // Leaves the day as it is and lets the seconds grow past a day; julian() and operator< account
    // for it.
    Instant plusSeconds(std::int64_t s) const { return Instant{day, second + s}; }
    // Keeps the time of day, so the second side of a carcass that waits for the next shift is
    // quartered at the same hour a day later.
    Instant plusDays(std::int64_t d) const { return Instant{day + d, second}; }
    // Used above all against end_, to drop any event that would fall after the demo period.
    bool operator<(const Instant& o) const { return totalSeconds() < o.totalSeconds(); }
};

// Midnight of a module day, as the Julian day number that the date columns store.
double julianDay(std::int64_t day)
{
    return dbaccess::toJulianDay(dbaccess::DateTime{static_cast<double>(day)});
}

constexpr std::int64_t hours(std::int64_t h) { return h * 3600; }
constexpr std::int64_t minutes(std::int64_t m) { return m * 60; }

// Kilograms from hundredths of a kilogram.
double kg(std::int64_t centi)
{
    // Weights stay whole hundredths through all arithmetic and become doubles only here, when
    // bound. For example, 12345 becomes 123.45.
    return static_cast<double>(centi) / 100.0;
}

// ---------------------------------------------------------------------------
// Master data

struct Company {
    // CODIGO_EMPRESA. Lines, lots, receipts and returns refer to it, and codes 1 and 2 are also
    // tested literally further down.
    int code;
    const char* name;
    const char* sif;
    const char* tradeName;
    const char* initials;
    // Together with the initials, these colours go to makeLogoBmp to draw the LOGOTIPO image.
    Rgb background, foreground;
};

constexpr std::array kCompanies{
    Company{1, "Frigorífico Serra Azul Ltda", "2145", "Serra Azul", "SA", {139, 26, 26}, {255, 255, 255}},
    Company{2, "Frigorífico Campo Largo S.A.", "3307", "Campo Largo", "CL", {20, 83, 45}, {240, 200, 60}},
};

// The values are ID_ESPECIE_GADO and also positions in kSpecies (id - 1), so kSpecies must list
// them in this order.
enum Species { Bovino = 1, Suino = 2, Ovino = 3, Bubalino = 4 };

struct SpeciesRow {
    int id;
    const char* name;
    const char* pesagem;           // nullptr: empty
    const char* etiquetaQuarteio;  // nullptr: empty
    // The product sequence written on the carcass labels ('G') of this species.
    int carcassProduct;
};

// Cattle and buffalo are weighed side by side; pigs once ('U' and 'U'); sheep
// have an empty weighing kind, so they count heads but no sides.
constexpr std::array kSpecies{
    SpeciesRow{Bovino, "BOVINOS", "B", "B", 201},
    SpeciesRow{Suino, "SUÍNOS", "U", "U", 202},
    SpeciesRow{Ovino, "OVINOS", nullptr, "U", 203},
    SpeciesRow{Bubalino, "BUBALINOS", "U", nullptr, 204},
};

// Precondition: id is from 1 to 4. The lookup relies on kSpecies being in id order.
const SpeciesRow& speciesRow(int id)
{
    return kSpecies[static_cast<std::size_t>(id - 1)];
}

// These species get two weights (PESO1 and PESO2) and two sides to quarter. The others get one
// weight and one quartering of the whole carcass.
bool weighedSideBySide(int species)
{
    return species == Bovino || species == Bubalino;
}

struct Line {
    // ID_LINHA_PRODUCAO; Animal::line and the operator name "OPERADORn" use it.
    int id;
    const char* name;
    int company;
    const char* processType;
    // Slaughter shares add up to 100, so the floors of the exact shares leave fewer than four
    // heads to hand out by remainder.
    int sharePercent;   // of the day's heads; 0 for lines that slaughter nothing
    // 0 on lines that slaughter nothing. Their heads are always 0, so slaughter() skips them.
    int species;
};

constexpr std::array kLines{
    Line{1, "ABATE BOVINOS - SERRA AZUL", 1, "M", 45, Bovino},
    Line{2, "ABATE SUÍNOS - SERRA AZUL", 1, "M", 25, Suino},
    Line{3, "ABATE BOVINOS - CAMPO LARGO", 2, "M", 22, Bovino},
    Line{4, "ABATE OVINOS - CAMPO LARGO", 2, "M", 8, Ovino},
    Line{5, "DESOSSA - SERRA AZUL", 1, "D", 0, 0},
    Line{6, "DESOSSA - CAMPO LARGO", 2, "D", 0, 0},
    Line{7, "INDUSTRIALIZADOS - SERRA AZUL", 1, "I", 0, 0},
};

struct UserLines {
    const char* user;
    // Padded with zeros, which writeMasterData skips, so each user gets only the listed lines.
    std::array<int, 7> lines;  // 0 ends the list
};

constexpr std::array kUsers{
    UserLines{"ORVEX", {1, 2, 3, 4, 5, 6, 7}},
    UserLines{"SUPERVISOR_SERRA", {1, 2, 5, 7, 0, 0, 0}},
    UserLines{"SUPERVISOR_CAMPO", {3, 4, 6, 0, 0, 0, 0}},
};

struct Product {
    // SEQUENCIAL_PRODUTO. quarterProduct and the purchase and label code refer to products by this
    // number.
    int seq;
    const char* code;
    const char* name;
    // Written as NULL TIPO_PECA when 0.
    int pieceType;           // 0: none
    const char* classification;
    // Written as NULL SEXO.
    const char* sex;         // nullptr: none
};

// Piece types: 1 Traseiro, 2 PA (ponta de agulha), 3 Dianteiro, 4 TR+PA, 6 DI+TR+PA.
constexpr std::array kProducts{
    Product{101, "10101", "TRASEIRO BOVINO MACHO", 1, "CCO", "M"},
    Product{102, "10102", "TRASEIRO BOVINO FÊMEA", 1, "CCO", "F"},
    Product{103, "10201", "PONTA DE AGULHA BOVINA MACHO", 2, "CCO", "M"},
    Product{104, "10202", "PONTA DE AGULHA BOVINA FÊMEA", 2, "CCO", "F"},
    Product{105, "10301", "DIANTEIRO BOVINO MACHO", 3, "CCO", "M"},
    Product{106, "10302", "DIANTEIRO BOVINO FÊMEA", 3, "CCO", "F"},
    Product{107, "10401", "TRASEIRO C/ PONTA DE AGULHA BOVINO MACHO", 4, "CCO", "M"},
    Product{108, "10402", "TRASEIRO C/ PONTA DE AGULHA BOVINO FÊMEA", 4, "CCO", "F"},
    Product{109, "10601", "MEIA CARCAÇA BOVINA MACHO", 6, "CCO", "M"},
    Product{110, "10602", "MEIA CARCAÇA BOVINA FÊMEA", 6, "CCO", "F"},
    Product{111, "10900", "QUARTO BOVINO SEM TIPO", 0, "CCO", nullptr},
    Product{112, "10901", "QUARTO BOVINO A CLASSIFICAR", 0, "CCO", "M"},
    Product{113, "10103", "TRASEIRO BOVINO MISTO", 1, "CCO", nullptr},
    Product{121, "11101", "TRASEIRO BUBALINO", 1, "CCO", "M"},
    Product{122, "11201", "PONTA DE AGULHA BUBALINA", 2, "CCO", "M"},
    Product{123, "11301", "DIANTEIRO BUBALINO", 3, "CCO", "M"},
    Product{124, "11401", "TRASEIRO C/ PONTA DE AGULHA BUBALINO", 4, "CCO", "M"},
    Product{125, "11601", "MEIA CARCAÇA BUBALINA", 6, "CCO", "M"},
    Product{131, "12101", "TRASEIRO SUÍNO", 1, "CCO", nullptr},
    Product{132, "12201", "BARRIGA SUÍNA", 2, "CCO", nullptr},
    Product{133, "12301", "DIANTEIRO SUÍNO", 3, "CCO", nullptr},
    Product{135, "12601", "CARCAÇA SUÍNA", 6, "CCO", nullptr},
    Product{141, "13601", "CARCAÇA OVINA", 6, "CCO", nullptr},
    Product{201, "20001", "CARCAÇA BOVINA", 0, "CAR", nullptr},
    Product{202, "20002", "CARCAÇA SUÍNA INTEIRA", 0, "CAR", nullptr},
    Product{203, "20003", "CARCAÇA OVINA INTEIRA", 0, "CAR", nullptr},
    Product{204, "20004", "CARCAÇA BUBALINA", 0, "CAR", nullptr},
    Product{211, "21101", "TRASEIRO BOVINO INDUSTRIAL", 1, "IND", "M"},
    Product{221, "30101", "PICANHA BOVINA RESFRIADA", 0, "COR", nullptr},
    Product{222, "30102", "CONTRAFILÉ BOVINO RESFRIADO", 0, "COR", nullptr},
};

// The three special products are used only on lots of a quartering that stands, never on reversed
// ones.
constexpr int kProductWithoutPieceType = 111;      // neither product nor quartering carry a type
constexpr int kProductTypedByQuartering = 112;     // the quartering record carries the type
constexpr int kIndustrialProduct = 211;            // not a quarter with bone ('IND')

// The product of a quarter of the given species, piece type and sex.
int quarterProduct(int species, int pieceType, bool male)
{
    // Only cattle distinguish sex. Buffalo, pigs and sheep map each piece type to one product.
    // Piece types without a case fall to the whole-carcass product. Example: Bovino, type 4,
    // female gives 108; Suino, type 6 gives 135.
    switch (species) {
    case Bovino:
        switch (pieceType) {
        case 1: return male ? 101 : 102;
        case 2: return male ? 103 : 104;
        case 3: return male ? 105 : 106;
        case 4: return male ? 107 : 108;
        default: return male ? 109 : 110;
        }
    case Bubalino:
        switch (pieceType) {
        case 1: return 121;
        case 2: return 122;
        case 3: return 123;
        case 4: return 124;
        default: return 125;
        }
    case Suino:
        switch (pieceType) {
        case 1: return 131;
        case 2: return 132;
        case 3: return 133;
        default: return 135;
        }
    // Every other species (sheep) gets the whole ovine carcass, whatever the piece type;
    // kSheepWhole only yields type 6 anyway.
    default: return 141;
    }
}

struct Supplier {
    // ID_ENTIDADE, bound on each goods receipt.
    int entity;
    int code;
    const char* name;
};

constexpr std::array kSuppliers{
    Supplier{5001, 301, "Frigorífico Boa Vista Ltda"},
    Supplier{5002, 302, "Carnes Rio Claro Ltda"},
    Supplier{5003, 303, "Comércio de Carnes Alvorada"},
    Supplier{5004, 304, "Frigorífico Três Pontes S.A."},
};

struct Customer {
    // CODIGO_CLIENTE, used on sales orders, returns and ShippedLot. The entity goes only to the
    // customer row.
    int code;
    int entity;
    const char* name;
};

constexpr std::array kCustomers{
    Customer{1001, 6001, "Supermercados Bom Preço Ltda"},
    Customer{1002, 6002, "Açougue Central"},
    Customer{1003, 6003, "Casa de Carnes Estrela"},
    Customer{1004, 6004, "Distribuidora Horizonte de Alimentos"},
    Customer{1005, 6005, "Mercado São Jorge"},
    Customer{1006, 6006, "Rede Economia Supermercados"},
};

// A quartering pattern: the pieces one side (or one whole carcass) yields,
// each with its share of the weight in thousandths.
struct Piece {
    int type;
    // The shares of a pattern add up to less than 1000 (985 or 990); the rest is trimming loss
    // that no lot carries.
    int perMille;
};
using Pattern = std::vector<Piece>;

// The three-piece bovine pattern: 480 + 375 + 130 = 985 thousandths of the side.
const Pattern kBovineThree{{1, 480}, {3, 375}, {2, 130}};
const Pattern kBovineTwo{{4, 605}, {3, 380}};
const Pattern kBovineWhole{{6, 990}};
const Pattern kPigThree{{1, 420}, {3, 360}, {2, 205}};
const Pattern kPigWhole{{6, 990}};
const Pattern kSheepWhole{{6, 985}};

// ---------------------------------------------------------------------------
// The rows a day's animals carry before they are written.

struct Animal {
    // The line that slaughtered the animal; it is also the label's ID_LINHA_PRODUCAO and part of
    // the operator's name.
    int line = 0;
    int company = 0;
    int species = 0;
    bool male = true;
    std::int64_t side1 = 0;   // hundredths of a kg; the whole carcass when weighed once
    std::int64_t side2 = 0;   // 0 when weighed once
    // The slaughter lot (LOTE_ABATE) that the carcass weighing refers to.
    std::int64_t lotId = 0;   // slaughter lot
    // When the carcass was weighed; the entry label 'G' carries this moment.
    Instant weighed;
    // Chosen rare cases.
    bool gx = false;
    // Motive 'DC'; drawn only for animals that are not 'GX'.
    bool otherMotive = false;
    // Side 1 is quartered, reversed and quartered again.
    bool reverseSide1 = false;
    bool formC = false;       // side 2 weighed by form 'C'
    bool withoutType = false; // a lot of side 1 without piece type
    bool typedByQuartering = false;  // a lot of side 2 typed by the quartering only
    bool industrial = false;  // a lot of side 2 of an industrial product
    bool late = false;        // quartered 3 to 5 days after slaughter
    bool earlyShip = false;   // quartered the next morning, first lot shipped hours later
};

// A shipped lot remembered so that returns() can send it back.
struct ShippedLot {
    std::int64_t lot;
    int product;
    std::int64_t weight;      // hundredths of a kg, as shipped
    // The slaughter day, or for bought quarters the supplier's label day, that a returned lot is
    // labelled with.
    std::int64_t labelDay;
    Instant shipped;
    int company;
    int customer;
};

// ---------------------------------------------------------------------------

class Builder {
public:
    // Members are built in declaration order. end_ reads startDay_, which is declared before it.
    // Each Statement is prepared here against the schema, so the tables must exist before a
    // Builder is made.
    Builder(sqlite3* db, const DemoOptions& options)
        : db_(db), options_(options), random_(options.seed),
          startDay_(static_cast<std::int64_t>(options.start.days)),
          end_{startDay_ + options.days, 0},
          insEmpresa_(db, "INSERT INTO \"ORVEX_FIS.EMPRESA\" (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO, SIF, NOME_FANTASIA)"
                          " VALUES (?1, ?2, ?3, ?4, ?5)"),
          insLinha_(db, "INSERT INTO \"ORVEX_PCP.LINHA_PRODUCAO\" (ID_LINHA_PRODUCAO, DESCRICAO, CODIGO_EMPRESA, TIPO_PROCESSO)"
                        " VALUES (?1, ?2, ?3, ?4)"),
          insOrdem_(db, "INSERT INTO \"ORVEX_PEC.ORDEM_COMPRA_GADO\" (ID_ORDEM_COMPRA_GADO, ID_LINHA_PRODUCAO, NUMERO_ORDEM,"
                        " DATA_ORDEM, ID_ENTIDADE, QUANTIDADE_CABECAS) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
          insLoteAbate_(db, "INSERT INTO \"ORVEX_PEC.LOTE_ABATE\" (ID_LOTE_ABATE, ID_ORDEM_COMPRA_GADO, NUMERO_LOTE, DATA_LOTE)"
                            " VALUES (?1, ?2, ?3, ?4)"),
          insCarcaca_(db, "INSERT INTO \"ORVEX_PEC.CARCACA_PESAGEM\" (ID_CARCACA_PESAGEM, ID_LOTE_ABATE, ID_ESPECIE_GADO, PESO1,"
                          " PESO2, DATA_PESAGEM) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
          insRegistro_(db, "INSERT INTO \"ORVEX_PEC.REGISTRO_ABATE\" (ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, DATA_ABATE,"
                           " MOTIVO_DESCLASSIFICACAO, SEQUENCIA_ABATE, SEXO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
          insEtiqueta_(db, "INSERT INTO \"ORVEX.V_POSICAO_ETIQUETA\" (TIPO, ID, OPERACAO, DATA_ABATE, ID_ESPECIE_GADO,"
                           " ID_LINHA_PRODUCAO, PESO, QUANTIDADE, SEQUENCIAL_PRODUTO, DATA_MOVIMENTO)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
          insLote_(db, "INSERT INTO \"ORVEX_PCP.LOTE_ENTRADA\" (ID_LOTE_ENTRADA, PESO, QUANTIDADE, PESO_EXPEDIDO, DATA_PRODUCAO,"
                       " SEQUENCIAL_PRODUTO, ID_ITEM_PEDIDO_LOTE, ID_ITEM_RECEPCAO_PRODUTO, ID_ITEM_LOTE_DEVOLUCAO,"
                       " DATA_IMPRESSA, EXPEDIDO, CANCELADO, DATA_MOVIMENTACAO_SAIDA, CODIGO_EMPRESA)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)"),
          insQuarteio_(db, "INSERT INTO \"ORVEX_PCP.QUARTEIO\" (ID_LOTE_ENTRADA, ID_REGISTRO_ABATE, ID_CARCACA_PESAGEM, BANDA,"
                           " DATA_MOVIMENTACAO, DATA_ESTORNO, SEQUENCIAL_PRODUTO, TIPO_PECA, FORMA_PESAGEM, USUARIO)"
                           " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)"),
          insPedido_(db, "INSERT INTO \"ORVEX_VEN.ITEM_PEDIDO_LOTE\" (ID_ITEM_PEDIDO_LOTE, DATA_MOVIMENTACAO, NUMERO_PEDIDO,"
                         " CODIGO_CLIENTE) VALUES (?1, ?2, ?3, ?4)"),
          insDesossa_(db, "INSERT INTO \"ORVEX_PEC.PESAGEM_DESOSSA\" (ID_LOTE_ENTRADA, PESO, DATA_MOVIMENTO, ID_LINHA_PRODUCAO)"
                          " VALUES (?1, ?2, ?3, ?4)"),
          insRecepcao_(db, "INSERT INTO \"ORVEX_VEN.RECEPCAO_PRODUTO\" (ID_RECEPCAO_PRODUTO, ID_ENTIDADE, DATA_RECEPCAO,"
                           " CODIGO_EMPRESA, NUMERO_NOTA) VALUES (?1, ?2, ?3, ?4, ?5)"),
          insItemRecepcao_(db, "INSERT INTO \"ORVEX_VEN.ITEM_RECEPCAO_PRODUTO\" (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO,"
                               " SEQUENCIAL_PRODUTO, QUANTIDADE, PESO) VALUES (?1, ?2, ?3, ?4, ?5)"),
          insBoletim_(db, "INSERT INTO \"ORVEX_VEN.BOLETIM_OCORRENCIA_DEV\" (ID_BOLETIM_OCORRENCIA_DEV, CODIGO_CLIENTE, DATA,"
                          " CODIGO_EMPRESA, MOTIVO) VALUES (?1, ?2, ?3, ?4, ?5)"),
          insBoletimItem_(db, "INSERT INTO \"ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM\" (ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
                              " ID_BOLETIM_OCORRENCIA_DEV) VALUES (?1, ?2)"),
          insItemLoteDev_(db, "INSERT INTO \"ORVEX_VEN.ITEM_LOTE_DEVOLUCAO\" (ID_ITEM_LOTE_DEVOLUCAO, ID_BOLETIM_OCORRENCIA_DEV_ITEM,"
                              " SEQUENCIAL_PRODUTO, ID_LOTE_ORIGEM) VALUES (?1, ?2, ?3, ?4)")
    {
    }

    // Each open day runs slaughter, then purchases, then returns. Returns can therefore pick lots
    // shipped on earlier days or earlier the same day. slaughterDay counts only open days, so the
    // guaranteed cases on days 1 and 2 fall on working days.
    void build()
    {
        writeMasterData();
        int slaughterDay = 0;
        for (int i = 0; i < options_.days; ++i) {
            const std::int64_t day = startDay_ + i;
            // Sundays draw no random numbers and do not advance slaughterDay.
            if (weekday(day) == 6)
                continue;  // Sunday: the plant is closed
            slaughter(day, slaughterDay);
            purchases(day, slaughterDay);
            returns(day, slaughterDay);
            ++slaughterDay;
        }
        stageAccountingRejections();
    }

private:
    // 0 Monday ... 6 Sunday; module day 2 (1900-01-01) was a Monday.
    static int weekday(std::int64_t day) { return static_cast<int>(((day - 2) % 7 + 7) % 7); }

    // ----------------------------------------------------------------- master data
    void writeMasterData()
    {
        // Each company's logo is generated from its initials and colours and stored as a blob.
        for (const Company& c : kCompanies) {
            insEmpresa_.bind(1, c.code).bind(2, c.name).bind(3, makeLogoBmp(c.initials, c.background, c.foreground));
            insEmpresa_.bind(4, c.sif).bind(5, c.tradeName).run();
        }
        {
            // Both companies are allowed.
            Statement st(db_, "INSERT INTO \"ORVEX.EMPRESAS_PERMITIDAS\" (CODIGO_EMPRESA) VALUES (?1)");
            for (const Company& c : kCompanies)
                st.bind(1, c.code).run();
        }
        for (const Line& l : kLines)
            insLinha_.bind(1, l.id).bind(2, l.name).bind(3, l.company).bind(4, l.processType).run();
        {
            // One row per listed line of each user.
            Statement st(db_, "INSERT INTO \"ORVEX_PCP.USUARIO_LINHA_PRODUCAO\" (ID_LINHA_PRODUCAO, USUARIO) VALUES (?1, ?2)");
            for (const UserLines& u : kUsers)
                for (int line : u.lines)
                    if (line != 0)
                        st.bind(1, line).bind(2, u.user).run();
        }
        {
            // A nullptr field is written as NULL; sheep have no weighing kind and buffalo no
            // quartering label kind.
            Statement st(db_, "INSERT INTO \"ORVEX_PEC.ESPECIE_GADO\" (ID_ESPECIE_GADO, DESCRICAO, PESAGEM, ETIQUETA_QUARTEIO)"
                              " VALUES (?1, ?2, ?3, ?4)");
            for (const SpeciesRow& s : kSpecies) {
                st.bind(1, s.id).bind(2, s.name);
                s.pesagem ? st.bind(3, s.pesagem) : st.bindNull(3);
                s.etiquetaQuarteio ? st.bind(4, s.etiquetaQuarteio) : st.bindNull(4);
                st.run();
            }
        }
        {
            // Products without a piece type or sex get NULL in those columns.
            Statement st(db_, "INSERT INTO \"ORVEX_VEN.PRODUTO\" (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, TIPO_PECA,"
                              " TIPO_CLASSIFICACAO, SEXO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
            for (const Product& p : kProducts) {
                st.bind(1, p.seq).bind(2, p.code).bind(3, p.name);
                p.pieceType ? st.bind(4, p.pieceType) : st.bindNull(4);
                st.bind(5, p.classification);
                p.sex ? st.bind(6, p.sex) : st.bindNull(6);
                st.run();
            }
        }
        {
            Statement st(db_, "INSERT INTO \"ORVEX_MAT.FORNECEDOR\" (ID_ENTIDADE, CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (?1, ?2, ?3)");
            for (const Supplier& s : kSuppliers)
                st.bind(1, s.entity).bind(2, s.code).bind(3, s.name).run();
        }
        {
            Statement st(db_, "INSERT INTO \"ORVEX_FIN.CLIENTE\" (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL) VALUES (?1, ?2, ?3)");
            for (const Customer& c : kCustomers)
                st.bind(1, c.code).bind(2, c.entity).bind(3, c.name).run();
        }
        // Production figures are estimated weights in this plant.
        exec(db_, "INSERT INTO \"ORVEX.CONFIG_ORVEX\" (GERAR_ESTOQUE_ABATE) VALUES ('E')");
    }

    // ----------------------------------------------------------------- slaughter
    // Heads per line: shares of the day's heads, remainders to the largest
    // fractions, and every slaughter line at least one head when there are
    // enough heads to go round.
    std::vector<int> headsPerLine() const
    {
        std::vector<int> heads;
        std::vector<std::pair<int, std::size_t>> remainders;
        int given = 0;
        for (std::size_t i = 0; i < kLines.size(); ++i) {
            const int exact = options_.headsPerDay * kLines[i].sharePercent;
            heads.push_back(exact / 100);
            given += exact / 100;
            if (kLines[i].sharePercent > 0)
                remainders.emplace_back(exact % 100, i);
        }
        // The stable sort keeps line order among equal remainders, so ties are broken the same way
        // on every run.
        std::stable_sort(remainders.begin(), remainders.end(), [](auto& a, auto& b) { return a.first > b.first; });
        // Each remainder is less than one head, so the shortfall is smaller than the number of
        // slaughter lines and no line gets more than one extra head.
        for (std::size_t k = 0; given < options_.headsPerDay; k = (k + 1) % remainders.size(), ++given)
            ++heads[remainders[k].second];
        // A line left with no heads takes one from the line with the most heads (the first such
        // line on a tie), but only if that line keeps at least one. With 3 heads the result is 1,
        // 1, 1, 0: no line has more than one head, so sheep get none.
        for (auto& [unused, i] : remainders) {
            if (heads[i] > 0)
                continue;
            auto largest = std::max_element(heads.begin(), heads.end());
            if (*largest > 1) {
                --*largest;
                ++heads[i];
            }
        }
        return heads;
    }

    // The lines' clocks all start at 05:30, so they slaughter side by side. Heads go in lots of 8
    // to 24, the last lot taking what is left. Each lot gets its own cattle purchase order and
    // slaughter lot.
    void slaughter(std::int64_t day, int slaughterDay)
    {
        const std::vector<int> heads = headsPerLine();
        std::vector<Animal> animals;
        for (std::size_t li = 0; li < kLines.size(); ++li) {
            const Line& line = kLines[li];
            if (heads[li] == 0)
                continue;
            Instant clock{day, hours(5) + minutes(30)};
            int lotNumber = 0;
            for (int done = 0; done < heads[li];) {
                // For example, with 30 heads and a first draw of 24, the lots are 24 and then at
                // most 6.
                const int lotSize = std::min<int>(heads[li] - done, static_cast<int>(random_.between(8, 24)));
                const std::int64_t order = nextOrdem_++;
                // The order number is 20000 plus the order id, so it is unique. The order is dated
                // 3 to 10 days before slaughter.
                insOrdem_.bind(1, order).bind(2, line.id).bind(3, 20000 + order).bind(4, julianDay(day - random_.between(3, 10)));
                // The order's entity is one of twenty consecutive entity ids.
                insOrdem_.bind(5, static_cast<std::int64_t>(7001 + random_.between(0, 19))).bind(6, lotSize).run();
                const std::int64_t lot = nextLoteAbate_++;
                // Lot numbers restart at 1 for each line on each day.
                insLoteAbate_.bind(1, lot).bind(2, order).bind(3, ++lotNumber).bind(4, julianDay(day)).run();
                for (int k = 0; k < lotSize; ++k, ++done) {
                    Animal a;
                    a.line = line.id;
                    a.company = line.company;
                    a.species = line.species;
                    a.lotId = lot;
                    if (line.id == 1 && (random_.chance(30) || (done == 1 && slaughterDay % 2 == 0)))
                        a.species = Bubalino;
                    // Drawn after the switch to buffalo, so buffalo use the 50 % rate.
                    a.male = random_.chance(a.species == Bovino ? 600 : 500);
                    weigh(a);
                    // The clock advances before the weighing is recorded, so the first animal is
                    // weighed 40 to 140 seconds after 05:30.
                    clock = clock.plusSeconds(a.species == Ovino ? random_.between(40, 70) : random_.between(80, 140));
                    a.weighed = clock;
                    // Rates in thousandths: 1.5 % 'GX', 1 % 'DC', 1.5 % reversal, 3 % form 'C', 6
                    // % late quartering.
                    a.gx = random_.chance(15);
                    a.otherMotive = !a.gx && random_.chance(10);
                    a.reverseSide1 = random_.chance(15);
                    a.formC = random_.chance(30);
                    a.late = random_.chance(60);
                    animals.push_back(a);
                }
            }
        }
        // Rare cases are chosen across all lines of the day. The day's slaughter sequence is then
        // numbered across all animals in line order.
        chooseRareCases(animals);
        int sequence = 0;
        for (Animal& a : animals)
            writeAnimal(a, day, ++sequence);
    }

    // Cattle and buffalo draw one base weight and then an independent ±3 % for each side. For a
    // base of 14000 and factors 1010 and 980, the sides are 14140 and 13720 (141.40 and 137.20
    // kg). Pigs and sheep fill side1 only and leave side2 at 0.
    void weigh(Animal& a)
    {
        switch (a.species) {
        case Bovino: {
            const std::int64_t base = a.male ? random_.between(12000, 16500) : random_.between(9500, 13500);
            a.side1 = base * random_.between(970, 1030) / 1000;
            a.side2 = base * random_.between(970, 1030) / 1000;
            break;
        }
        case Bubalino: {
            const std::int64_t base = random_.between(11500, 15000);
            a.side1 = base * random_.between(970, 1030) / 1000;
            a.side2 = base * random_.between(970, 1030) / 1000;
            break;
        }
        case Suino: a.side1 = random_.between(7800, 10500); break;
        default: a.side1 = random_.between(1400, 2400); break;
        }
    }

    // A few cattle of every day carry the rare cases, so a tiny plant has them too.
    void chooseRareCases(std::vector<Animal>& animals)
    {
        std::vector<std::size_t> cattle;
        for (std::size_t i = 0; i < animals.size(); ++i)
            if (animals[i].species == Bovino)
                cattle.push_back(i);
        // A Fisher–Yates shuffle of the cattle indexes. After it, the first four positions are
        // four different animals, so no animal gets two of the roles below.
        for (std::size_t i = cattle.size(); i > 1; --i)
            std::swap(cattle[i - 1], cattle[static_cast<std::size_t>(random_.between(0, static_cast<std::int64_t>(i) - 1))]);
        // Returns null when the day has fewer cattle than the role needs, so a day with few cattle
        // has fewer guaranteed cases.
        auto pick = [&](std::size_t k) -> Animal* { return k < cattle.size() ? &animals[cattle[k]] : nullptr; };
        // 'GX' is cleared because condemned carcasses are never quartered. 'Late' is cleared
        // because the early shipment needs quartering the next morning.
        if (Animal* a = pick(0)) {
            a->earlyShip = true;
            a->reverseSide1 = true;
            a->formC = true;
            a->gx = a->late = false;
        }
        if (Animal* a = pick(1)) {
            a->gx = true;
            a->otherMotive = false;
        }
        // Each of the three special products needs its lot to be quartered, hence gx and late are
        // cleared.
        if (Animal* a = pick(2)) {
            a->withoutType = a->typedByQuartering = a->industrial = true;
            a->gx = a->late = false;
        }
        if (Animal* a = pick(3)) {
            a->late = true;
            a->gx = false;
        }
    }

    // Writes the carcass weighing, the slaughter record and the carcass entry label, then quarters
    // each side unless the carcass is 'GX'. The carcass exit label is written only when every side
    // was quartered within the period, dated at the latest quartering.
    void writeAnimal(Animal& a, std::int64_t day, int sequence)
    {
        const bool sides = weighedSideBySide(a.species);
        const std::int64_t carcass = nextCarcaca_++;
        const std::int64_t registro = nextRegistro_++;
        insCarcaca_.bind(1, carcass).bind(2, a.lotId).bind(3, a.species).bind(4, kg(a.side1));
        // PESO2 is NULL for species weighed once.
        sides ? insCarcaca_.bind(5, kg(a.side2)) : insCarcaca_.bindNull(5);
        insCarcaca_.bind(6, a.weighed.julian()).run();
        insRegistro_.bind(1, registro).bind(2, carcass).bind(3, julianDay(day));
        // 'GX' wins over 'DC'; the two are already exclusive when drawn.
        if (a.gx)
            insRegistro_.bind(4, "GX");
        else if (a.otherMotive)
            insRegistro_.bind(4, "DC");
        else
            insRegistro_.bindNull(4);
        insRegistro_.bind(5, sequence).bind(6, a.male ? "M" : "F").run();

        // side2 is 0 when weighed once, so the total is then the single weight. The label's
        // quantity is 2 sides or 1 carcass.
        const std::int64_t total = a.side1 + a.side2;
        const int carcassProduct = speciesRow(a.species).carcassProduct;
        label("G", carcass, "E", day, a, total, sides ? 2 : 1, carcassProduct, a.weighed);

        if (a.gx)
            return;  // condemned to rendering: never quartered

        // When the sides are quartered: after a day or two in the chamber.
        std::int64_t delay = 1;
        if (a.late)
            delay = random_.between(3, 5);
        else if (!a.earlyShip && random_.chance(240))
            delay = 2;
        // Early-ship animals are quartered between 05:00 and 07:00; the others between 05:00 and
        // 17:00.
        Instant first{day + delay, a.earlyShip ? random_.between(hours(5), hours(7)) : random_.between(hours(5), hours(17))};
        std::optional<Instant> lastQuartered;
        bool allSides = true;
        const int sideCount = sides ? 2 : 1;
        for (int banda = 1; banda <= sideCount; ++banda) {
            // Side 2 follows 2 to 15 minutes after side 1, or with a 4 % chance a day later.
            Instant when = banda == 1 ? first : first.plusSeconds(random_.between(minutes(2), minutes(15)));
            if (banda == 2 && random_.chance(40))
                when = when.plusDays(1);  // the second side waited for the next shift
            const std::int64_t weight = banda == 1 ? a.side1 : a.side2;
            // A side due at or after end_ is not quartered, and the carcass then gets no exit
            // label.
            if (!(when < end_)) {
                allSides = false;
                continue;
            }
            // The first quartering is written with a reversal date, then the side is quartered
            // again 30 minutes to 3 hours later. When the reversal would fall after the period,
            // the side is quartered only once, at `when`.
            if (banda == 1 && a.reverseSide1) {
                // Quartered, reversed a little later, and quartered again.
                const Instant reversed = when.plusSeconds(random_.between(minutes(10), minutes(90)));
                if (reversed < end_) {
                    quarter(a, registro, carcass, banda, day, weight, when, reversed);
                    when = reversed.plusSeconds(random_.between(minutes(30), hours(3)));
                    if (!(when < end_)) {
                        allSides = false;
                        continue;
                    }
                }
            }
            quarter(a, registro, carcass, banda, day, weight, when, std::nullopt);
            // Keeps the latest quartering over both sides; it dates the exit label.
            if (!lastQuartered || *lastQuartered < when)
                lastQuartered = when;
        }
        if (allSides && lastQuartered)
            label("G", carcass, "S", day, a, total, sides ? 2 : 1, carcassProduct, *lastQuartered);
    }

    // Cattle and buffalo: 60 % three pieces, 30 % two, 10 % whole. Pigs: half whole. Sheep: always
    // whole. The draw is made per quartering, so a re-quartered side may use another pattern.
    const Pattern& choosePattern(int species)
    {
        switch (species) {
        case Bovino:
        case Bubalino: {
            const auto r = random_.between(0, 99);
            return r < 60 ? kBovineThree : r < 90 ? kBovineTwo : kBovineWhole;
        }
        case Suino: return random_.chance(500) ? kPigWhole : kPigThree;
        default: return kSheepWhole;
        }
    }

    // One quartering of one side into stock lots, one lot per piece.
    void quarter(Animal& a, std::int64_t registro, std::int64_t carcass, int banda, std::int64_t day, std::int64_t sideWeight,
                 Instant when, std::optional<Instant> reversed)
    {
        // Side 2 of a form-'C' animal is always 'C' and skips the draw. Otherwise 7 % are 'M' and
        // the rest 'A'.
        const Pattern& pattern = choosePattern(a.species);
        const char* form = "A";
        if (banda == 2 && a.formC)
            form = "C";
        else if (random_.chance(70))
            form = "M";
        for (std::size_t p = 0; p < pattern.size(); ++p) {
            const Piece& piece = pattern[p];
            // Each piece gets its share of the side ±1 %. A side of 14000 with share 480 and
            // factor 1005 gives 14000 * 480 * 1005 / 1000000 = 6753 (67.53 kg), truncated.
            const std::int64_t weight = sideWeight * piece.perMille * random_.between(990, 1010) / 1'000'000;
            int product = quarterProduct(a.species, piece.type, a.male);
            std::optional<int> quarteringType = piece.type;
            // Special products go only on the quartering that stands; reversed lots keep the
            // ordinary product and piece type.
            if (!reversed) {
                // The first piece of side 1, for chosen animals or 1 % of cattle, gets the product
                // without a type and a NULL TIPO_PECA.
                if (banda == 1 && p == 0 && (a.withoutType || (a.species == Bovino && random_.chance(10)))) {
                    product = kProductWithoutPieceType;
                    quarteringType.reset();
                } else if (banda == 2 && p == 0 && (a.typedByQuartering || (a.species == Bovino && random_.chance(10)))) {
                    product = kProductTypedByQuartering;
                } else if (banda == 2 && p == 1 && (a.industrial || (a.species == Bovino && random_.chance(5)))) {
                    product = kIndustrialProduct;
                }
            }
            const std::int64_t lot = nextLote_++;
            // Only the first lot of side 1 of the early-ship animal is shipped within hours.
            const bool shipSoon = a.earlyShip && banda == 1 && p == 0 && !reversed;
            // Lots of a reversed quartering cannot leave stock. No label day is set, so
            // DATA_IMPRESSA is NULL and the slaughter day is passed for the shipping record.
            writeLot(LotFacts{lot, weight, product, a.company, when, std::nullopt, std::nullopt, std::nullopt}, !reversed,
                     shipSoon, day);
            insQuarteio_.bind(1, lot).bind(2, registro).bind(3, carcass).bind(4, banda).bind(5, when.julian());
            reversed ? insQuarteio_.bind(6, reversed->julian()) : insQuarteio_.bindNull(6);
            // The optional piece type binds NULL once it has been reset for the typeless product.
            insQuarteio_.bind(7, product).bind(8, quarteringType).bind(9, form);
            insQuarteio_.bind(10, "OPERADOR" + std::to_string(a.line)).run();
            // Only lots that stand get a quarter entry label.
            if (!reversed)
                label("Q", lot, "E", day, a, weight, 1, product, when);
        }
    }

    // One label position row: kind 'G' for a carcass or 'Q' for a quarter lot, operation 'E' entry
    // or 'S' exit. DATA_ABATE is the slaughter day and DATA_MOVIMENTO the moment.
    void label(const char* kind, std::int64_t id, const char* operation, std::int64_t day, const Animal& a, std::int64_t weight,
               int quantity, int product, Instant when)
    {
        insEtiqueta_.bind(1, kind).bind(2, id).bind(3, operation).bind(4, julianDay(day)).bind(5, a.species);
        insEtiqueta_.bind(6, a.line).bind(7, kg(weight)).bind(8, quantity).bind(9, product).bind(10, when.julian()).run();
    }

    // ----------------------------------------------------------------- stock lots
    struct LotFacts {
        // LOTE_ENTRADA id, already taken from nextLote_ by the caller.
        std::int64_t id;
        std::int64_t weight;           // hundredths of a kg
        int product;
        int company;
        Instant produced;
        // Set only for bought lots; links the lot to its receipt item.
        std::optional<std::int64_t> receiptItem;
        // Set only for returned lots; links the lot to its return item.
        std::optional<std::int64_t> returnItem;
        // Set for bought and returned lots; quartered lots have none.
        std::optional<std::int64_t> labelDay;
    };

    enum class Fate { Stock, Ship, Debone };

    // Writes a stock lot with what became of it by the end of the demo period:
    // shipped on a sales order, sent to deboning, or still in stock.
    void writeLot(const LotFacts& lot, bool canLeave, bool shipSoon, std::int64_t slaughterDay,
                  int shipPerMille = 450, int debonePerMille = 350)
    {
        // One draw decides the fate: below shipPerMille the lot is shipped, below shipPerMille +
        // debonePerMille it is deboned, otherwise it stays in stock. The defaults are 45 % and 35
        // %; purchases pass 40/25 and returns 30/20. shipSoon forces shipping, but r is drawn
        // anyway.
        Fate fate = Fate::Stock;
        Instant leaves;
        if (canLeave) {
            const auto r = random_.between(0, 999);
            if (shipSoon || r < shipPerMille) {
                fate = Fate::Ship;
                // A normal shipment is 0 to 4 days later, between 07:00 and 19:00. If that lands
                // before production on the same day, it moves to 1 to 6 hours after production.
                leaves = shipSoon ? lot.produced.plusSeconds(random_.between(hours(2), hours(4)))
                                  : Instant{lot.produced.day + random_.between(0, 4), random_.between(hours(7), hours(19))};
                if (leaves < lot.produced)
                    leaves = lot.produced.plusSeconds(random_.between(hours(1), hours(6)));
            } else if (r < shipPerMille + debonePerMille) {
                fate = Fate::Debone;
                // Deboning is 1 to 3 days later, so it always follows production.
                leaves = Instant{lot.produced.day + random_.between(1, 3), random_.between(hours(6), hours(16))};
            }
            // Deboning weighs for up to a quarter of an hour.
            if (fate != Fate::Stock && !(leaves.plusSeconds(minutes(15)) < end_))
                fate = Fate::Stock;  // still in stock when the period ends
        }

        std::optional<double> shippedWeight;
        std::optional<std::int64_t> orderLine;
        if (fate == Fate::Ship) {
            // Weighed again at shipping, a little lighter after chilling; not always.
            std::int64_t asShipped = lot.weight;
            // 88 % of shipped lots are reweighed at 98.5 % to 100 % of their weight. The others
            // keep a NULL PESO_EXPEDIDO, and the full weight goes to ShippedLot.
            if (random_.chance(880)) {
                asShipped = lot.weight * random_.between(985, 1000) / 1000;
                shippedWeight = kg(asShipped);
            }
            const int customerIndex = static_cast<int>(random_.between(0, static_cast<std::int64_t>(kCustomers.size()) - 1));
            orderLine = nextPedido_++;
            insPedido_.bind(1, *orderLine).bind(2, leaves.julian());
            // For example, 3 days after the start, customer index 2 and company 1 give 500000 +
            // 300 + 20 + 1 = 500321. Lots for one customer and company on one day share the
            // number.
            insPedido_.bind(3, 500000 + (leaves.day - startDay_) * 100 + customerIndex * 10 + lot.company);
            insPedido_.bind(4, kCustomers[static_cast<std::size_t>(customerIndex)].code).run();
            // A bought or returned lot keeps its own label day; a quartered lot uses the
            // slaughterDay argument.
            shipped_.push_back(ShippedLot{lot.id, lot.product, asShipped, lot.labelDay ? *lot.labelDay : slaughterDay, leaves,
                                          lot.company, kCustomers[static_cast<std::size_t>(customerIndex)].code});
            // Only the 4000 most recent shipments stay available to returns().
            if (shipped_.size() > 4000)
                shipped_.pop_front();
        } else if (fate == Fate::Debone) {
            // One to three weighings at the deboning line.
            const int weighings = static_cast<int>(random_.between(1, 3));
            // 97 % to 99.5 % of the lot is weighed. Each weighing but the last takes 30 % to 60 %
            // of what remains, and the last takes the rest. For example, 10000 at 980 gives 9800;
            // with two weighings at 50 %, these are 4900 and 4900.
            std::int64_t remaining = lot.weight * random_.between(970, 995) / 1000;
            for (int w = 0; w < weighings; ++w) {
                const std::int64_t part = w + 1 == weighings ? remaining : remaining * random_.between(30, 60) / 100;
                remaining -= part;
                insDesossa_.bind(1, lot.id).bind(2, kg(part)).bind(3, leaves.plusSeconds(minutes(7) * w).julian());
                insDesossa_.bind(4, lot.company == 1 ? 5 : 6).run();
            }
        }

        // The optional shipped weight and order line bind NULL when absent.
        insLote_.bind(1, lot.id).bind(2, kg(lot.weight)).bind(3, 1).bind(4, shippedWeight).bind(5, lot.produced.julian());
        insLote_.bind(6, lot.product).bind(7, orderLine).bind(8, lot.receiptItem).bind(9, lot.returnItem);
        lot.labelDay ? insLote_.bind(10, julianDay(*lot.labelDay)) : insLote_.bindNull(10);
        // EXPEDIDO is 1 for shipped lots and CANCELADO is 1 for deboned lots.
        insLote_.bind(11, fate == Fate::Ship ? 1 : 0).bind(12, fate == Fate::Debone ? 1 : 0);
        // The exit date is the shipping or deboning moment; NULL for lots still in stock.
        fate == Fate::Stock ? insLote_.bindNull(13) : insLote_.bind(13, leaves.julian());
        insLote_.bind(14, lot.company).run();
    }

    // ----------------------------------------------------------------- purchases
    // Quarters bought from other plants: received in the morning, labelled with
    // the supplier's slaughter day.
    void purchases(std::int64_t day, int slaughterDay)
    {
        // Bought quarters carry a label day 1 to 2 days before the receipt, so the first working
        // day is skipped.
        if (slaughterDay == 0)
            return;  // labels of bought quarters lie before the receipt day
        for (const Company& company : kCompanies) {
            // Company 1 always receives on working day 1 and company 2 on day 2. Otherwise the
            // chances are 35 % and 25 %; the chance is not drawn on a due day.
            const bool due = (company.code == 1 && slaughterDay == 1) || (company.code == 2 && slaughterDay == 2);
            if (!due && !random_.chance(company.code == 1 ? 350 : 250))
                continue;
            const std::int64_t receipt = nextRecepcao_++;
            const Supplier& supplier = kSuppliers[static_cast<std::size_t>(random_.between(0, kSuppliers.size() - 1))];
            const Instant received{day, random_.between(hours(7), hours(13))};
            // Clamped to startDay_, so no label day lies before the period.
            const std::int64_t labelDay = std::max(startDay_, day - random_.between(1, 2));
            insRecepcao_.bind(1, receipt).bind(2, supplier.entity).bind(3, received.julian()).bind(4, company.code);
            // The invoice number is text: 40000 plus the receipt id.
            insRecepcao_.bind(5, std::to_string(40000 + receipt)).run();
            const int items = static_cast<int>(random_.between(1, 3));
            for (int i = 0; i < items; ++i) {
                int product = 0;
                const auto r = random_.between(0, 99);
                // 85 % of items are typed, sexed bovine quarters; the rest are products that the
                // purchase lists do not count.
                if (r < 85) {
                    static constexpr std::array kBought{101, 102, 103, 104, 105, 106, 107, 108, 109, 110};
                    product = kBought[static_cast<std::size_t>(random_.between(0, kBought.size() - 1))];
                } else {
                    // Not counted by the purchase lists: no piece type, no sex, or not a quarter.
                    static constexpr std::array kOther{111, 112, 113, 221, 222};
                    product = kOther[static_cast<std::size_t>(random_.between(0, kOther.size() - 1))];
                }
                const std::int64_t item = nextItemRecepcao_++;
                // Each item holds 2 to 6 lots, each weighed on its own; the item's weight is their
                // sum.
                const int lots = static_cast<int>(random_.between(2, 6));
                std::int64_t itemWeight = 0;
                for (int k = 0; k < lots; ++k) {
                    const std::int64_t weight = purchasedWeight(product);
                    itemWeight += weight;
                    // Bought lots use the label day both as the lot's label day and for any later
                    // shipment record.
                    writeLot(LotFacts{nextLote_++, weight, product, company.code, received, item, std::nullopt, labelDay}, true,
                             false, labelDay, 400, 250);
                }
                insItemRecepcao_.bind(1, item).bind(2, receipt).bind(3, product).bind(4, lots).bind(5, kg(itemWeight)).run();
            }
        }
    }

    // The weight range depends on the product's piece type; for example, product 107 (type 4)
    // weighs 70.00 to 100.00 kg. Products without a type, or not in kProducts, get the box range.
    std::int64_t purchasedWeight(int product)
    {
        for (const Product& p : kProducts) {
            if (p.seq != product)
                continue;
            switch (p.pieceType) {
            case 1: return random_.between(5500, 8500);
            case 2: return random_.between(1500, 2500);
            case 3: return random_.between(4500, 6500);
            case 4: return random_.between(7000, 10000);
            case 6: return random_.between(11000, 15000);
            default: break;
            }
        }
        return random_.between(1800, 2500);  // a box of cuts, or a quarter of unknown kind
    }

    // ----------------------------------------------------------------- returns
    // Customers send back quarters shipped to them: the returned quarter enters
    // stock again as a new lot labelled with its slaughter day.
    void returns(std::int64_t day, int slaughterDay)
    {
        // Returns start on the third working day, after shipments exist.
        if (slaughterDay < 2)
            return;
        static constexpr std::array kReasons{"Temperatura acima do especificado na recepção", "Embalagem danificada",
                                             "Pedido entregue em duplicidade", "Produto fora da especificação do cliente"};
        for (const Company& company : kCompanies) {
            // Company 1 always has a return on working day 2; otherwise each company has a 20 %
            // chance per day.
            const bool due = company.code == 1 && slaughterDay == 2;
            if (!due && !random_.chance(200))
                continue;
            const Instant when{day, random_.between(hours(13), hours(18))};
            std::vector<std::size_t> candidates;
            for (std::size_t i = 0; i < shipped_.size(); ++i)
                if (shipped_[i].company == company.code && shipped_[i].shipped < when.plusSeconds(-hours(1)))
                    candidates.push_back(i);
            // Without candidates no report is written, but the time has already been drawn.
            if (candidates.empty())
                continue;
            // A copy, since shipped_ is erased from below.
            const ShippedLot first = shipped_[candidates[static_cast<std::size_t>(random_.between(0, candidates.size() - 1))]];
            const std::int64_t report = nextBoletim_++;
            insBoletim_.bind(1, report).bind(2, first.customer).bind(3, when.julian()).bind(4, company.code);
            insBoletim_.bind(5, kReasons[static_cast<std::size_t>(random_.between(0, kReasons.size() - 1))]).run();
            const std::int64_t item = nextBoletimItem_++;
            insBoletimItem_.bind(1, item).bind(2, report).run();
            // The first lot, and sometimes others of the same customer.
            std::vector<ShippedLot> back{first};
            // Other lots of the same customer join with a 30 % chance each, up to three lots in
            // all.
            for (std::size_t i : candidates)
                if (shipped_[i].customer == first.customer && shipped_[i].lot != first.lot && back.size() < 3 && random_.chance(300))
                    back.push_back(shipped_[i]);
            for (const ShippedLot& s : back) {
                const std::int64_t returned = nextItemLoteDev_++;
                insItemLoteDev_.bind(1, returned).bind(2, item).bind(3, s.product).bind(4, s.lot).run();
                // The returned lot is a new lot with the shipped weight, product and label day,
                // and smaller chances (30 %/20 %) of leaving again.
                writeLot(LotFacts{nextLote_++, s.weight, s.product, company.code, when, std::nullopt, returned, s.labelDay}, true,
                         false, s.labelDay, 300, 200);
                // Removes the lot from shipped_ so it cannot be returned twice; `back` holds
                // copies, so the loop is not disturbed.
                std::erase_if(shipped_, [&](const ShippedLot& x) { return x.lot == s.lot; });
            }
        }
    }

    // ----------------------------------------------------------------- accounting
    // Rejected postings staged for the accounting inconsistency package, so the
    // demo can raise CTB_ONLINE and list them.
    void stageAccountingRejections()
    {
        // Three fixed rejected postings, all dated on the period's last day.
        Statement st(db_, "INSERT INTO " + quoteIdentifier(kPendingRejectionsTable)
                              + " (CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
        const std::int64_t lastDay = startDay_ + options_.days - 1;
        st.bind(1, 1).bind(2, julianDay(lastDay)).bind(3, 88121).bind(4, "NF-E SAÍDA").bind(5, "000123456");
        st.bind(6, "Conta contábil do produto 10101 não cadastrada para a empresa 1.").run();
        st.bind(1, 1).bind(2, julianDay(lastDay)).bind(3, 88122).bind(4, "NF-E SAÍDA").bind(5, "000123457");
        st.bind(6, "Centro de custo inativo no lançamento de estoque.").run();
        st.bind(1, 2).bind(2, julianDay(lastDay)).bind(3, 90417).bind(4, "DEVOLUÇÃO").bind(5, "BO-3381");
        st.bind(6, "Lançamento de devolução rejeitado: o período contábil do documento de origem está encerrado e não aceita "
                   "estornos. Reabra o período na contabilidade ou informe uma data de lançamento dentro de um período aberto; "
                   "enquanto isso o documento permanece pendente de contabilização e não será considerado nos balancetes.")
            .run();
    }

    sqlite3* db_;
    DemoOptions options_;
    Random random_;
    std::int64_t startDay_;
    Instant end_;   // midnight after the last day: nothing happens from then on

    // Each counter is the next id of one table. Ids start at 1 and advance only when a row is
    // written, so they follow the fixed order of the draws.
    std::int64_t nextOrdem_ = 1, nextLoteAbate_ = 1, nextCarcaca_ = 1, nextRegistro_ = 1, nextLote_ = 1, nextPedido_ = 1;
    std::int64_t nextRecepcao_ = 1, nextItemRecepcao_ = 1, nextBoletim_ = 1, nextBoletimItem_ = 1, nextItemLoteDev_ = 1;
    // A deque, so the oldest shipment can be dropped from the front at the 4000 bound.
    std::deque<ShippedLot> shipped_;

    // Declared last, so these are prepared after db_ is set.
    Statement insEmpresa_, insLinha_, insOrdem_, insLoteAbate_, insCarcaca_, insRegistro_, insEtiqueta_, insLote_, insQuarteio_,
        insPedido_, insDesossa_, insRecepcao_, insItemRecepcao_, insBoletim_, insBoletimItem_, insItemLoteDev_;
};

} // namespace

// Checks every option before anything is written.
void validateDemoOptions(const DemoOptions& options)
{
    // The limits come from kMaxDemoDays and kMaxDemoHeadsPerDay.
    if (options.days < 1 || options.days > kMaxDemoDays)
        throw Error("the number of days must be between 1 and " + std::to_string(kMaxDemoDays));
    if (options.headsPerDay < 1 || options.headsPerDay > kMaxDemoHeadsPerDay)
        throw Error("the heads per day must be between 1 and " + std::to_string(kMaxDemoHeadsPerDay));
    // 31/12/9999, the last day the suite's database can hold.
    constexpr double kLastDay = 2958465;
    // The start must be a whole module day from 1 to kLastDay. The check after it keeps the last
    // day within range: with 10 days, the latest start is kLastDay - 9.
    if (options.start.days != std::floor(options.start.days) || options.start.days < 1 || options.start.days > kLastDay)
        throw Error("the start must be a whole day between 1900 and 9999");
    // Every event of the plant lies on one of its days, so its last day must be a valid date too.
    if (options.start.days + options.days - 1 > kLastDay)
        throw Error("a plant of " + std::to_string(options.days) + " days starting on "
                    + dbaccess::formatIsoDateTime(options.start) + " would run past 9999-12-31; the latest start is "
                    + dbaccess::formatIsoDateTime(dbaccess::DateTime{kLastDay - options.days + 1}));
}

void fillDemoPlant(sqlite3* db, const DemoOptions& options)
{
    validateDemoOptions(options);
    // A savepoint, so the demo rows go in all or nothing, also inside a transaction the caller
    // already opened.
    exec(db, "SAVEPOINT demo_plant");
    try {
        // The Builder is a temporary, so its statements are finalized before ANALYZE and the
        // release.
        Builder(db, options).build();
        // Statistics for the query planner, so the reports' joins start from
        // the date-range indexes.
        exec(db, "ANALYZE");
    } catch (...) {
        // Undoes and ends the savepoint, ignoring any failure of that cleanup so the original
        // exception is the one rethrown.
        sqlite3_exec(db, "ROLLBACK TO demo_plant; RELEASE demo_plant", nullptr, nullptr, nullptr);
        throw;
    }
    exec(db, "RELEASE demo_plant");
}

// Lists the tables from sqlite_schema by name, without SQLite's internal "sqlite_" tables, and
// counts each table's rows.
std::vector<std::pair<std::string, long long>> tableRowCounts(sqlite3* db)
{
    std::vector<std::pair<std::string, long long>> counts;
    // The underscore is escaped because "_" is a LIKE wildcard.
    Statement tables(db, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                         " ORDER BY name");
    while (tables.step()) {
        const std::string name = tables.text(0);
        // Names like "ORVEX_FIS.EMPRESA" contain a dot, so they must be quoted to name one table.
        Statement count(db, "SELECT count(*) FROM " + quoteIdentifier(name));
        count.step();
        counts.emplace_back(name, count.integer(0));
    }
    return counts;
}

} // namespace suitedb
