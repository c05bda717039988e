-- The price-correction database "prandix_vesta1": the prepared corrections and the order lines
-- they correct (by row_id). Only the columns the correction reads and writes; filled outside
-- the program. Used by the tests.
CREATE TABLE IF NOT EXISTS zz_altpret230421 (
  row_id  INT NOT NULL PRIMARY KEY,
  opret   DECIMAL(10,2) NOT NULL DEFAULT 0,
  sters   CHAR(1) COLLATE utf8mb4_bin NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS pozorder (
  row_id  INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  data    DATE NOT NULL,
  ridadr  INT NOT NULL DEFAULT 0,
  codart  VARCHAR(32) NOT NULL DEFAULT '',
  denu    VARCHAR(200) NOT NULL DEFAULT '',
  pret    DECIMAL(10,2) NOT NULL DEFAULT 0,
  cant    DECIMAL(10,3) NOT NULL DEFAULT 1,
  sters   CHAR(1) COLLATE utf8mb4_bin NOT NULL DEFAULT 'N'
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
