-- Web shop database: the tables and columns the reports form's web shop functions use, laid out
-- as the shop names them (prefix "oc_"). Enough for the local demo and the tests; a real shop has
-- many more columns, which these functions leave to their defaults.
-- Transactional tables (InnoDB): publishing replaces the catalogue as one change, or not at all.
-- Statements are separated by a semicolon at the end of a line; no procedures.

CREATE TABLE IF NOT EXISTS oc_product (
  product_id     INT NOT NULL PRIMARY KEY,
  model          VARCHAR(64) NOT NULL DEFAULT '',
  quantity       INT NOT NULL DEFAULT 0,
  price          DECIMAL(15,4) NOT NULL DEFAULT 0,
  shipping       TINYINT NOT NULL DEFAULT 1,
  date_available DATE NOT NULL,
  minimum        INT NOT NULL DEFAULT 1,
  status         TINYINT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row per product and language: 1 Romanian, 2 English.
CREATE TABLE IF NOT EXISTS oc_product_description (
  product_id  INT NOT NULL,
  language_id INT NOT NULL,
  name        VARCHAR(255) NOT NULL DEFAULT '',
  meta_title  VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (product_id, language_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS oc_product_to_layout (
  product_id INT NOT NULL,
  store_id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (product_id, store_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS oc_product_to_store (
  product_id INT NOT NULL,
  store_id   INT NOT NULL DEFAULT 0,
  PRIMARY KEY (product_id, store_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Category 1..5: Monday..Friday of the published week; 11..15: the same day, closed.
CREATE TABLE IF NOT EXISTS oc_product_to_category (
  product_id  INT NOT NULL,
  category_id INT NOT NULL,
  PRIMARY KEY (product_id, category_id),
  KEY oc_product_to_category_category (category_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS oc_category_description (
  category_id INT NOT NULL,
  language_id INT NOT NULL,
  name        VARCHAR(255) NOT NULL DEFAULT '',
  meta_title  VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (category_id, language_id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The customer's last name holds the card holder's number (cards.row_id).
CREATE TABLE IF NOT EXISTS oc_customer (
  customer_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  firstname   VARCHAR(32) NOT NULL DEFAULT '',
  lastname    VARCHAR(32) NOT NULL DEFAULT ''
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- order_status_id 0: a checkout that was never confirmed.
CREATE TABLE IF NOT EXISTS oc_order (
  order_id        INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  customer_id     INT NOT NULL DEFAULT 0,
  order_status_id INT NOT NULL DEFAULT 0
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The model starts with the day (ddmmyy_) and goes on with the article code; portions may be
-- fractional.
CREATE TABLE IF NOT EXISTS oc_order_product (
  order_product_id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  order_id         INT NOT NULL,
  product_id       INT NOT NULL,
  name             VARCHAR(255) NOT NULL DEFAULT '',
  model            VARCHAR(64) NOT NULL DEFAULT '',
  quantity         DECIMAL(10,3) NOT NULL DEFAULT 1,
  price            DECIMAL(15,4) NOT NULL DEFAULT 0,
  KEY oc_order_product_order (order_id),
  KEY oc_order_product_model (model)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
