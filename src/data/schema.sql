-- Order database: every table, default and index the program relies on.
-- Statements are separated by a semicolon at the end of a line; no procedures.

CREATE TABLE IF NOT EXISTS cards (
  row_id    INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  nume      VARCHAR(120) NOT NULL DEFAULT '',
  codcard   VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  cod2      VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  snume     VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  spass     VARCHAR(64) COLLATE utf8mb4_nopad_bin NULL,
  limba     VARCHAR(8)   NOT NULL DEFAULT '',
  subventie VARCHAR(16)  NOT NULL DEFAULT '',
  cardmcant VARCHAR(4)   NOT NULL DEFAULT '',
  email     VARCHAR(160) NOT NULL DEFAULT '',
  marca     VARCHAR(32)  NOT NULL DEFAULT '',
  marka     VARCHAR(32)  NOT NULL DEFAULT '',
  firma     VARCHAR(120) NOT NULL DEFAULT '',
  sters     CHAR(1) COLLATE utf8mb4_bin      NOT NULL DEFAULT 'N',
  KEY cards_codcard (codcard, sters),
  KEY cards_cod2 (cod2, sters),
  KEY cards_login (snume, spass, sters),
  KEY cards_nume (nume)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS pozoferta (
  row_id  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  data    DATE NOT NULL,
  grupa   VARCHAR(8) COLLATE utf8mb4_bin   NOT NULL DEFAULT '',
  codart  VARCHAR(32) COLLATE utf8mb4_bin  NOT NULL DEFAULT '',
  denu    VARCHAR(200) NOT NULL DEFAULT '',
  denu2   VARCHAR(200) NOT NULL DEFAULT '',
  pret    DECIMAL(10,2) NOT NULL DEFAULT 0,
  sters   CHAR(1) COLLATE utf8mb4_bin      NOT NULL DEFAULT 'N',
  KEY pozoferta_day_group (data, grupa, sters),
  KEY pozoferta_group (grupa, sters),
  KEY pozoferta_codart (codart)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS art (
  row_id  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  codart  VARCHAR(32) COLLATE utf8mb4_bin  NOT NULL DEFAULT '',
  grupa   VARCHAR(8) COLLATE utf8mb4_bin   NOT NULL DEFAULT '',
  denu    VARCHAR(200) NOT NULL DEFAULT '',
  KEY art_codart (codart)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS artceco (
  row_id  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  codart  VARCHAR(32) COLLATE utf8mb4_bin  NOT NULL DEFAULT '',
  ceco    VARCHAR(120) NOT NULL DEFAULT '',
  KEY artceco_codart (codart)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS arten (
  row_id  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  codart  VARCHAR(32) COLLATE utf8mb4_bin  NOT NULL DEFAULT '',
  denu    VARCHAR(200) NOT NULL DEFAULT '',
  denu2   VARCHAR(200) NOT NULL DEFAULT '',
  KEY arten_codart (codart)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS pozorder (
  row_id  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  data    DATE NOT NULL,
  ridadr  INT  NOT NULL DEFAULT 0,
  codart  VARCHAR(32) COLLATE utf8mb4_bin  NOT NULL DEFAULT '',
  denu    VARCHAR(200) NOT NULL DEFAULT '',
  pret    DECIMAL(10,2) NOT NULL DEFAULT 0,
  cant    DECIMAL(10,3) NOT NULL DEFAULT 1,
  remark  VARCHAR(255) NOT NULL DEFAULT '',
  gest    INT NOT NULL DEFAULT 0,
  id      INT NOT NULL DEFAULT 0,
  sters   CHAR(1) COLLATE utf8mb4_bin NOT NULL DEFAULT 'N',
  KEY pozorder_day_holder (data, ridadr, sters),
  KEY pozorder_holder_day (ridadr, data, sters),
  KEY pozorder_codart (codart)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS para (
  row_id          INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  dataazi         DATE NULL,
  datalastanulare DATE NULL,
  datalastexport  DATE NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

INSERT INTO para (row_id, dataazi, datalastanulare, datalastexport)
  SELECT 1, NULL, NULL, NULL FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM para);

-- Filled from cards through a left join: an order line of a holder missing from cards brings NULLs.
CREATE TABLE IF NOT EXISTS zz2eg (
  row_id  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ridadr  INT NOT NULL DEFAULT 0,
  nume    VARCHAR(120) NULL DEFAULT '',
  marka   VARCHAR(32)  NULL DEFAULT '',
  email   VARCHAR(160) NULL DEFAULT '',
  denu1   VARCHAR(480) NOT NULL DEFAULT '',
  denu2   VARCHAR(480) NOT NULL DEFAULT '',
  denu3   VARCHAR(480) NOT NULL DEFAULT '',
  denu4   VARCHAR(480) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- A label's dish: its name after the quantity, and the line's remark (a holder's label keeps the
-- remark in brackets after the dish).
CREATE TABLE IF NOT EXISTS zz2re (
  row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  denu   VARCHAR(240) NOT NULL DEFAULT '',
  remark VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Spelled out: a cluster that requires primary keys refuses CREATE TABLE ... LIKE.
CREATE TABLE IF NOT EXISTS zz2re2 (
  row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  denu   VARCHAR(240) NOT NULL DEFAULT '',
  remark VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
CREATE TABLE IF NOT EXISTS zz2re3 (
  row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  denu   VARCHAR(240) NOT NULL DEFAULT '',
  remark VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
CREATE TABLE IF NOT EXISTS zz2re4 (
  row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  denu   VARCHAR(240) NOT NULL DEFAULT '',
  remark VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
CREATE TABLE IF NOT EXISTS zz2re5 (
  row_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  denu   VARCHAR(240) NOT NULL DEFAULT '',
  remark VARCHAR(255) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per job that rewrites shared data while it runs (labels, payroll export, web shop,
-- restaurant copy, price correction): a lease its holder renews; a row not renewed for the lease
-- time may be taken over. Times are the server's.
CREATE TABLE IF NOT EXISTS joblock (
  name    VARCHAR(64)  NOT NULL PRIMARY KEY,
  holder  VARCHAR(120) NOT NULL DEFAULT '',
  host    VARCHAR(120) NOT NULL DEFAULT '',
  token   VARCHAR(64)  NOT NULL DEFAULT '',
  started DATETIME(3)  NOT NULL,
  renewed DATETIME(3)  NOT NULL
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
