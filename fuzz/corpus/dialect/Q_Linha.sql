select * from(
select l.id_linha_producao,
       l.descricao descricao,
       l.codigo_empresa
from orvex_pcp.linha_producao l,
     orvex_fis.empresa e    ,
     orvex_pcp.usuario_linha_producao u
where l.codigo_empresa = e.codigo_empresa
  and l.codigo_empresa IN (Select codigo_empresa from orvex.empresas_permitidas)
  AND l.Id_Linha_Producao = u.Id_Linha_Producao
  AND u.usuario           = TRIM(USER)
  AND l.tipo_processo = 'M'

union all
Select 0 id_linha_producao,
       '<Todas>' descricao,
       0 codigo_empresa
 from dual
)order by descricao