-- Stand-in suite database: every object of the suite that EST024 reads or
-- writes, in one SQLite file.
--
-- Naming: an object SCHEMA.NAME of the suite is stored under that qualified
-- name as ONE identifier ("ORVEX_FIS.EMPRESA"), so that the sqlite3 shell and
-- other tools reach it by the name the suite uses. Column names are upper case.
--
-- Types: columns are declared with the suite's type names (NUMBER,
-- VARCHAR2(n), DATE, BLOB); the dialect adapter types result columns from
-- these declarations. A numeric id that is its table's primary key is
-- declared INTEGER (the suite's NUMBER(38), a whole number): SQLite then
-- keeps the row under its id, so the report joins that look a row up by its
-- id make one B-tree search instead of two (the key index, then the row),
-- about a third of the cost of the EST024 movement queries. Such an id
-- refuses a value that is no whole number.
--
-- Dates: a DATE column holds a REAL Julian day number, SQLite's own date-time
-- number (julianday()), so that datetime(DATA_ABATE) reads it. The CHECK on
-- every DATE column refuses a date written as text: text would compare wrongly
-- with bound dates and silently drop rows from the reports.
--
-- Columns beyond the ones the reports read are nullable or have defaults, so
-- that rows written by other tools with only the columns the reports read
-- load and answer the queries. No foreign keys are declared: the reports'
-- joins are inner joins, and a fixture may hold a lot without its sales order.
--
-- ORVEX.V_POSICAO_ETIQUETA and ORVEX.EMPRESAS_PERMITIDAS are views in the
-- suite; here they are plain tables so that tools can fill them.
--
-- Stand-in-only objects (no counterpart in the suite):
--   ORVEX.SENHA_ROLE                            salted, iterated hashes of role passwords
--   ORVEX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE  accounting rejections staged for the
--                                               accounting inconsistency package

-- ---------------------------------------------------------------------------
-- Session and configuration (schema ORVEX)

-- Session hand-over: ORVEX.ORVEX_SESSION is not in the file. The host writes
-- one row per connection parameter, NAME prefixed "*BDE*", in its own session
-- and the module reads and deletes them in that session; another session
-- must never see them. So each connection gets the table as a temporary table
-- of its own when the packages are installed (suitedb::install).

-- The suite's configuration: one row, one column per setting.
CREATE TABLE "ORVEX.CONFIG_ORVEX" (
    GERAR_ESTOQUE_ABATE     VARCHAR2(1),              -- 'E': stock from slaughter uses estimated weights
    CASAS_DECIMAIS_PESO     NUMBER DEFAULT 3,
    DIAS_VALIDADE_RESFRIADO NUMBER DEFAULT 10,
    CONTABILIZACAO_ONLINE   VARCHAR2(1) DEFAULT 'S'
);

-- A view of the companies the session's user may see, in the suite. Here a
-- plain list, the same for every user.
CREATE TABLE "ORVEX.EMPRESAS_PERMITIDAS" (
    CODIGO_EMPRESA  INTEGER NOT NULL PRIMARY KEY
);

-- Role passwords (stand-in only). Never the password itself: a salted,
-- iterated hash (PBKDF2-HMAC-SHA256). A role without a hash refuses every
-- password.
CREATE TABLE "ORVEX.SENHA_ROLE" (
    ROLE        VARCHAR2(30) NOT NULL PRIMARY KEY,
    ALGORITMO   VARCHAR2(30),
    ITERACOES   NUMBER,
    SAL         BLOB,
    HASH        BLOB
);
INSERT INTO "ORVEX.SENHA_ROLE" (ROLE) VALUES ('ORVEX_USER');

-- Carcass and quarter labels and their movements. A view in the suite.
CREATE TABLE "ORVEX.V_POSICAO_ETIQUETA" (
    TIPO                VARCHAR2(1),      -- 'G' carcass label, 'Q' quarter label
    ID                  NUMBER,           -- the labelled object (carcass weighing, stock lot)
    OPERACAO            VARCHAR2(1),      -- 'E' entered, 'S' left
    DATA_ABATE          DATE CHECK (typeof(DATA_ABATE) IN ('real', 'integer', 'null')),
    ID_ESPECIE_GADO     NUMBER,
    ID_LINHA_PRODUCAO   NUMBER,
    PESO                NUMBER,           -- kg
    QUANTIDADE          NUMBER,           -- carcass sides (carcass labels) or pieces
    SEQUENCIAL_PRODUTO  NUMBER,
    DATA_MOVIMENTO      DATE CHECK (typeof(DATA_MOVIMENTO) IN ('real', 'integer', 'null'))
);
CREATE INDEX "ORVEX.V_POSICAO_ETIQUETA_ABATE" ON "ORVEX.V_POSICAO_ETIQUETA" (DATA_ABATE, TIPO, OPERACAO);
CREATE INDEX "ORVEX.V_POSICAO_ETIQUETA_ID" ON "ORVEX.V_POSICAO_ETIQUETA" (TIPO, ID);
-- The report's carcass-label figures read the entered carcass labels of a
-- range of slaughter days per species: one seek per species, read from the
-- index alone, instead of every label of the range once per species.
CREATE INDEX "ORVEX.V_POSICAO_ETIQUETA_CARCACA" ON "ORVEX.V_POSICAO_ETIQUETA"
    (TIPO, OPERACAO, ID_ESPECIE_GADO, DATA_ABATE, ID_LINHA_PRODUCAO, PESO, QUANTIDADE);

-- ---------------------------------------------------------------------------
-- Companies and accounting (schema ORVEX_FIS)

CREATE TABLE "ORVEX_FIS.EMPRESA" (
    CODIGO_EMPRESA  INTEGER NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL    VARCHAR2(100),
    LOGOTIPO        BLOB,                 -- Windows bitmap (BMP) or NULL
    SIF             VARCHAR2(10),         -- start of the traceability code
    NOME_FANTASIA   VARCHAR2(60),
    CNPJ            VARCHAR2(18),
    CIDADE          VARCHAR2(60),
    UF              VARCHAR2(2)
);

-- Rejected accounting postings recorded by
-- ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; the module lists
-- and then deletes them.
CREATE TABLE "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO" (
    CODIGO_EMPRESA  NUMBER,
    DATA            DATE CHECK (typeof(DATA) IN ('real', 'integer', 'null')),
    CHAVE           NUMBER,
    ESPECIE         VARCHAR2(30),
    DOCUMENTO       VARCHAR2(30),
    DESCRICAO_ERRO  VARCHAR2(4000)
);
CREATE INDEX "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO_DATA" ON "ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO" (DATA, ESPECIE);

-- Stand-in only: the postings that the accounting check rejects. A test or a
-- demo stages rows here; grava_inconsistencia copies them into
-- ORVEX_FIS.INCONSISTENCIA_CONTABILIZACAO, zera_inconsistencia deletes them,
-- and ORVEX_FIS.PKG_INCONSISTENCIA_CONTABIL.CONTABILIZA_ONLINE fails with
-- CTB_ONLINE while any row is staged.
CREATE TABLE "ORVEX_FIS.INCONSISTENCIA_CONTABIL_PENDENTE" (
    CODIGO_EMPRESA  NUMBER,
    DATA            DATE CHECK (typeof(DATA) IN ('real', 'integer', 'null')),
    CHAVE           NUMBER,
    ESPECIE         VARCHAR2(30),
    DOCUMENTO       VARCHAR2(30),
    DESCRICAO_ERRO  VARCHAR2(4000)
);

-- ---------------------------------------------------------------------------
-- Production planning (schema ORVEX_PCP)

CREATE TABLE "ORVEX_PCP.LINHA_PRODUCAO" (
    ID_LINHA_PRODUCAO   INTEGER NOT NULL PRIMARY KEY,
    DESCRICAO           VARCHAR2(60),
    CODIGO_EMPRESA      NUMBER,
    TIPO_PROCESSO       VARCHAR2(1),      -- 'M' slaughter and quartering; others: deboning, processing
    ATIVO               VARCHAR2(1) DEFAULT 'S'
);
CREATE INDEX "ORVEX_PCP.LINHA_PRODUCAO_EMPRESA" ON "ORVEX_PCP.LINHA_PRODUCAO" (CODIGO_EMPRESA);

-- Which database users work on which lines.
CREATE TABLE "ORVEX_PCP.USUARIO_LINHA_PRODUCAO" (
    ID_LINHA_PRODUCAO   NUMBER NOT NULL,
    USUARIO             VARCHAR2(30) NOT NULL,
    PRIMARY KEY (USUARIO, ID_LINHA_PRODUCAO)
);
CREATE INDEX "ORVEX_PCP.USUARIO_LINHA_PRODUCAO_LINHA" ON "ORVEX_PCP.USUARIO_LINHA_PRODUCAO" (ID_LINHA_PRODUCAO);

-- Stock lots: quarters produced by quartering, bought, or returned by customers.
CREATE TABLE "ORVEX_PCP.LOTE_ENTRADA" (
    ID_LOTE_ENTRADA             INTEGER NOT NULL PRIMARY KEY,
    PESO                        NUMBER,   -- kg at production
    QUANTIDADE                  NUMBER,   -- pieces
    PESO_EXPEDIDO               NUMBER,   -- kg at shipping, NULL when not weighed again
    DATA_PRODUCAO               DATE CHECK (typeof(DATA_PRODUCAO) IN ('real', 'integer', 'null')),
    SEQUENCIAL_PRODUTO          NUMBER,
    ID_ITEM_PEDIDO_LOTE         NUMBER,   -- the sales order line that shipped it
    ID_ITEM_RECEPCAO_PRODUTO    NUMBER,   -- bought: the receipt item
    ID_ITEM_LOTE_DEVOLUCAO      NUMBER,   -- returned: the return item
    DATA_IMPRESSA               DATE CHECK (typeof(DATA_IMPRESSA) IN ('real', 'integer', 'null')),
    EXPEDIDO                    NUMBER DEFAULT 0,   -- 1: shipped
    CANCELADO                   NUMBER DEFAULT 0,   -- 1: deboned (left stock to deboning)
    DATA_MOVIMENTACAO_SAIDA     DATE CHECK (typeof(DATA_MOVIMENTACAO_SAIDA) IN ('real', 'integer', 'null')),
    CODIGO_EMPRESA              NUMBER
);
CREATE INDEX "ORVEX_PCP.LOTE_ENTRADA_PEDIDO" ON "ORVEX_PCP.LOTE_ENTRADA" (ID_ITEM_PEDIDO_LOTE);
CREATE INDEX "ORVEX_PCP.LOTE_ENTRADA_RECEPCAO" ON "ORVEX_PCP.LOTE_ENTRADA" (ID_ITEM_RECEPCAO_PRODUTO);
CREATE INDEX "ORVEX_PCP.LOTE_ENTRADA_DEVOLUCAO" ON "ORVEX_PCP.LOTE_ENTRADA" (ID_ITEM_LOTE_DEVOLUCAO);
-- Only bought and returned lots carry a label date: indexing those alone tells
-- the planner that a day's labels are a few rows, so the purchase lists start
-- from them instead of reading every return report.
CREATE INDEX "ORVEX_PCP.LOTE_ENTRADA_IMPRESSA" ON "ORVEX_PCP.LOTE_ENTRADA" (DATA_IMPRESSA) WHERE DATA_IMPRESSA IS NOT NULL;

-- One quartering of one carcass side (BANDA 1 or 2) into a stock lot.
CREATE TABLE "ORVEX_PCP.QUARTEIO" (
    ID_LOTE_ENTRADA     NUMBER,
    ID_REGISTRO_ABATE   NUMBER,
    ID_CARCACA_PESAGEM  NUMBER,
    BANDA               NUMBER,
    DATA_MOVIMENTACAO   DATE CHECK (typeof(DATA_MOVIMENTACAO) IN ('real', 'integer', 'null')),
    DATA_ESTORNO        DATE CHECK (typeof(DATA_ESTORNO) IN ('real', 'integer', 'null')),  -- set: reversed
    SEQUENCIAL_PRODUTO  NUMBER,
    TIPO_PECA           NUMBER,
    FORMA_PESAGEM       VARCHAR2(1),      -- 'A' scale, 'M' keyed in, 'C' computed
    USUARIO             VARCHAR2(30)
);
CREATE INDEX "ORVEX_PCP.QUARTEIO_LOTE" ON "ORVEX_PCP.QUARTEIO" (ID_LOTE_ENTRADA);
CREATE INDEX "ORVEX_PCP.QUARTEIO_REGISTRO" ON "ORVEX_PCP.QUARTEIO" (ID_REGISTRO_ABATE, BANDA, DATA_MOVIMENTACAO);
CREATE INDEX "ORVEX_PCP.QUARTEIO_CARCACA" ON "ORVEX_PCP.QUARTEIO" (ID_CARCACA_PESAGEM);

-- ---------------------------------------------------------------------------
-- Livestock and slaughter (schema ORVEX_PEC)

CREATE TABLE "ORVEX_PEC.ESPECIE_GADO" (
    ID_ESPECIE_GADO     INTEGER NOT NULL PRIMARY KEY,
    DESCRICAO           VARCHAR2(40),
    PESAGEM             VARCHAR2(1),      -- 'U' single weighing; 'B' side by side
    ETIQUETA_QUARTEIO   VARCHAR2(1)       -- 'U' one quartering label per carcass
);

CREATE TABLE "ORVEX_PEC.ORDEM_COMPRA_GADO" (
    ID_ORDEM_COMPRA_GADO    INTEGER NOT NULL PRIMARY KEY,
    ID_LINHA_PRODUCAO       NUMBER,
    NUMERO_ORDEM            NUMBER,
    DATA_ORDEM              DATE CHECK (typeof(DATA_ORDEM) IN ('real', 'integer', 'null')),
    ID_ENTIDADE             NUMBER,       -- the cattle seller
    QUANTIDADE_CABECAS      NUMBER
);
CREATE INDEX "ORVEX_PEC.ORDEM_COMPRA_GADO_LINHA" ON "ORVEX_PEC.ORDEM_COMPRA_GADO" (ID_LINHA_PRODUCAO);

CREATE TABLE "ORVEX_PEC.LOTE_ABATE" (
    ID_LOTE_ABATE           INTEGER NOT NULL PRIMARY KEY,
    ID_ORDEM_COMPRA_GADO    NUMBER,
    NUMERO_LOTE             NUMBER,
    DATA_LOTE               DATE CHECK (typeof(DATA_LOTE) IN ('real', 'integer', 'null'))
);
CREATE INDEX "ORVEX_PEC.LOTE_ABATE_ORDEM" ON "ORVEX_PEC.LOTE_ABATE" (ID_ORDEM_COMPRA_GADO);

-- Carcass weighing: PESO1 and PESO2 are the two sides, in kg (PESO1 alone for
-- single-weighing species).
CREATE TABLE "ORVEX_PEC.CARCACA_PESAGEM" (
    ID_CARCACA_PESAGEM  INTEGER NOT NULL PRIMARY KEY,
    ID_LOTE_ABATE       NUMBER,
    ID_ESPECIE_GADO     NUMBER,
    PESO1               NUMBER,
    PESO2               NUMBER,
    DATA_PESAGEM        DATE CHECK (typeof(DATA_PESAGEM) IN ('real', 'integer', 'null'))
);
CREATE INDEX "ORVEX_PEC.CARCACA_PESAGEM_LOTE" ON "ORVEX_PEC.CARCACA_PESAGEM" (ID_LOTE_ABATE);

-- One slaughtered animal.
CREATE TABLE "ORVEX_PEC.REGISTRO_ABATE" (
    ID_REGISTRO_ABATE           INTEGER NOT NULL PRIMARY KEY,
    ID_CARCACA_PESAGEM          NUMBER,
    DATA_ABATE                  DATE CHECK (typeof(DATA_ABATE) IN ('real', 'integer', 'null')),
    MOTIVO_DESCLASSIFICACAO     VARCHAR2(2),  -- 'GX': left out of the not-yet-quartered counts
    SEQUENCIA_ABATE             NUMBER,
    SEXO                        VARCHAR2(1)
);
CREATE INDEX "ORVEX_PEC.REGISTRO_ABATE_DATA" ON "ORVEX_PEC.REGISTRO_ABATE" (DATA_ABATE);
CREATE INDEX "ORVEX_PEC.REGISTRO_ABATE_CARCACA" ON "ORVEX_PEC.REGISTRO_ABATE" (ID_CARCACA_PESAGEM);

-- Deboning weighings of a stock lot.
CREATE TABLE "ORVEX_PEC.PESAGEM_DESOSSA" (
    ID_LOTE_ENTRADA     NUMBER,
    PESO                NUMBER,           -- kg
    DATA_MOVIMENTO      DATE CHECK (typeof(DATA_MOVIMENTO) IN ('real', 'integer', 'null')),
    ID_LINHA_PRODUCAO   NUMBER
);
CREATE INDEX "ORVEX_PEC.PESAGEM_DESOSSA_LOTE" ON "ORVEX_PEC.PESAGEM_DESOSSA" (ID_LOTE_ENTRADA, DATA_MOVIMENTO);

-- ---------------------------------------------------------------------------
-- Sales, receipts and returns (schema ORVEX_VEN)

CREATE TABLE "ORVEX_VEN.PRODUTO" (
    SEQUENCIAL_PRODUTO  INTEGER NOT NULL PRIMARY KEY,
    CODIGO_PRODUTO      VARCHAR2(20),
    DESCRICAO           VARCHAR2(100),
    TIPO_PECA           NUMBER,           -- 1 Traseiro, 2 PA, 3 Dianteiro, 4 TR+PA, 6 DI+TR+PA
    TIPO_CLASSIFICACAO  VARCHAR2(3),      -- 'CCO': quarters with bone
    SEXO                VARCHAR2(1),
    UNIDADE             VARCHAR2(3) DEFAULT 'KG'
);
CREATE INDEX "ORVEX_VEN.PRODUTO_CLASSIFICACAO" ON "ORVEX_VEN.PRODUTO" (TIPO_CLASSIFICACAO);

-- A lot's line on a sales order: DATA_MOVIMENTACAO is when it was shipped.
CREATE TABLE "ORVEX_VEN.ITEM_PEDIDO_LOTE" (
    ID_ITEM_PEDIDO_LOTE INTEGER NOT NULL PRIMARY KEY,
    DATA_MOVIMENTACAO   DATE CHECK (typeof(DATA_MOVIMENTACAO) IN ('real', 'integer', 'null')),
    NUMERO_PEDIDO       NUMBER,
    CODIGO_CLIENTE      NUMBER
);
CREATE INDEX "ORVEX_VEN.ITEM_PEDIDO_LOTE_DATA" ON "ORVEX_VEN.ITEM_PEDIDO_LOTE" (DATA_MOVIMENTACAO);

CREATE TABLE "ORVEX_VEN.RECEPCAO_PRODUTO" (
    ID_RECEPCAO_PRODUTO INTEGER NOT NULL PRIMARY KEY,
    ID_ENTIDADE         NUMBER,           -- the supplier
    DATA_RECEPCAO       DATE CHECK (typeof(DATA_RECEPCAO) IN ('real', 'integer', 'null')),
    CODIGO_EMPRESA      NUMBER,
    NUMERO_NOTA         VARCHAR2(20)
);

CREATE TABLE "ORVEX_VEN.ITEM_RECEPCAO_PRODUTO" (
    ID_ITEM_RECEPCAO_PRODUTO    INTEGER NOT NULL PRIMARY KEY,
    ID_RECEPCAO_PRODUTO         NUMBER,
    SEQUENCIAL_PRODUTO          NUMBER,
    QUANTIDADE                  NUMBER,
    PESO                        NUMBER
);
CREATE INDEX "ORVEX_VEN.ITEM_RECEPCAO_PRODUTO_RECEPCAO" ON "ORVEX_VEN.ITEM_RECEPCAO_PRODUTO" (ID_RECEPCAO_PRODUTO);

-- Customer return report, its items and the returned lots.
CREATE TABLE "ORVEX_VEN.BOLETIM_OCORRENCIA_DEV" (
    ID_BOLETIM_OCORRENCIA_DEV   INTEGER NOT NULL PRIMARY KEY,
    CODIGO_CLIENTE              NUMBER,
    DATA                        DATE CHECK (typeof(DATA) IN ('real', 'integer', 'null')),
    CODIGO_EMPRESA              NUMBER,
    MOTIVO                      VARCHAR2(200)
);

CREATE TABLE "ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM" (
    ID_BOLETIM_OCORRENCIA_DEV_ITEM  INTEGER NOT NULL PRIMARY KEY,
    ID_BOLETIM_OCORRENCIA_DEV       NUMBER
);
CREATE INDEX "ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM_BOLETIM" ON "ORVEX_VEN.BOLETIM_OCORRENCIA_DEV_ITEM" (ID_BOLETIM_OCORRENCIA_DEV);

CREATE TABLE "ORVEX_VEN.ITEM_LOTE_DEVOLUCAO" (
    ID_ITEM_LOTE_DEVOLUCAO          INTEGER NOT NULL PRIMARY KEY,
    ID_BOLETIM_OCORRENCIA_DEV_ITEM  NUMBER,
    SEQUENCIAL_PRODUTO              NUMBER,
    ID_LOTE_ORIGEM                  NUMBER  -- the shipped lot that came back
);
CREATE INDEX "ORVEX_VEN.ITEM_LOTE_DEVOLUCAO_ITEM" ON "ORVEX_VEN.ITEM_LOTE_DEVOLUCAO" (ID_BOLETIM_OCORRENCIA_DEV_ITEM);

-- ---------------------------------------------------------------------------
-- Suppliers and customers (schemas ORVEX_MAT, ORVEX_FIN)

CREATE TABLE "ORVEX_MAT.FORNECEDOR" (
    ID_ENTIDADE         INTEGER NOT NULL PRIMARY KEY,
    CODIGO_FORNECEDOR   NUMBER,
    RAZAO_SOCIAL        VARCHAR2(100)
);

CREATE TABLE "ORVEX_FIN.CLIENTE" (
    CODIGO_CLIENTE  INTEGER NOT NULL PRIMARY KEY,
    ID_ENTIDADE     NUMBER,
    RAZAO_SOCIAL    VARCHAR2(100)
);
