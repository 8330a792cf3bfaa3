                                         select t2.codigo_produto
      ,t2.descricao
      ,t2.tipo||'-'||t2.id_recepcao_produto id
      ,t2.codigo_entidade
      ,t2.razao_social
      ,t2.sexo
      ,t2.data_abate
      ,t2.peso_compra
      ,t2.quantidade_compra
      ,t2.peso_expedicao
      ,t2.quantidade_expedicao
      ,t2.peso_desossa
      ,t2.quantidade_desossa
      ,t2.peso_quebra
      ,t2.codigo_empresa
      ,t2.quantidade_compra - t2.quantidade_expedicao - t2.quantidade_desossa saldo_quantidade
      ,t2.peso_compra - t2.peso_expedicao - t2.peso_desossa + t2.peso_quebra saldo_peso
  from (
select t.codigo_produto
      ,t.descricao
      ,t.id_recepcao_produto
      ,t.codigo_entidade
      ,t.razao_social
      ,t.sexo
      ,t.data_abate
      ,t.tipo
      ,t.codigo_empresa
      ,sum(peso_compra) peso_compra
      ,sum(quantidade_compra) quantidade_compra
      ,sum(peso_expedicao) peso_expedicao
      ,sum(quantidade_expedicao) quantidade_expedicao
      ,sum(peso_desossa) peso_desossa
      ,sum(quantidade_desossa) quantidade_desossa
      ,sum(peso_quebra) peso_quebra
   from (
select pr.codigo_produto
      ,pr.descricao
      ,pr.sexo
      ,l.data_impressa data_abate
      ,l.data_impressa
      ,l.data_producao
      ,r.data_recepcao
      ,r.id_entidade
      ,r.id_recepcao_produto
      ,l.peso peso_compra
      ,l.quantidade quantidade_compra
      ,case when l.expedido = 1 and l.data_movimentacao_saida <= :data_base_consumo  then l.peso else 0 end peso_expedicao
      ,case when l.expedido = 1 and l.data_movimentacao_saida <= :data_base_consumo then l.quantidade else 0 end quantidade_expedicao
      ,case when l.cancelado = 1 and l.data_movimentacao_saida <= :data_base_consumo then l.peso else 0 end peso_desossa
      ,case when l.cancelado = 1 and l.data_movimentacao_saida <= :data_base_consumo  then l.quantidade else 0 end quantidade_desossa
      ,f.codigo_fornecedor codigo_entidade
      ,f.razao_social
      ,nvl(l.peso_expedido - l.peso,0)peso_quebra
      ,'REC' tipo
      ,r.codigo_empresa
  from orvex_ven.recepcao_produto r
      ,orvex_mat.fornecedor f
      ,orvex_ven.item_recepcao_produto ir
      ,orvex_ven.produto pr
      ,orvex_pcp.lote_entrada l
 where r.id_recepcao_produto = ir.id_recepcao_produto
   and r.id_entidade = f.id_entidade
   and ir.sequencial_produto = pr.sequencial_produto
   and ir.id_item_recepcao_produto = l.id_item_recepcao_produto
   and pr.tipo_classificacao = 'CCO'
   and pr.tipo_peca is not null
   and pr.sexo in ('M','F')
   and l.data_impressa between :data_inicial and :data_final
   and r.codigo_empresa = decode(:codigo_empresa, 0, r.codigo_empresa, :codigo_empresa)

   union all

   select pr.codigo_produto
      ,pr.descricao
      ,pr.sexo
      ,l.data_impressa data_abate
      ,l.data_impressa
      ,l.data_producao
      ,bo.data
      ,c.id_entidade
      ,bo.id_boletim_ocorrencia_dev
      ,l.peso peso_compra
      ,l.quantidade quantidade_compra
      ,case when l.expedido = 1 and l.data_movimentacao_saida <= :data_base_consumo  then l.peso else 0 end peso_expedicao
      ,case when l.expedido = 1 and l.data_movimentacao_saida <= :data_base_consumo then l.quantidade else 0 end quantidade_expedicao
      ,case when l.cancelado = 1 and l.data_movimentacao_saida <= :data_base_consumo then l.peso else 0 end peso_desossa
      ,case when l.cancelado = 1 and l.data_movimentacao_saida <= :data_base_consumo  then l.quantidade else 0 end quantidade_desossa
      ,c.codigo_cliente codigo_entidade
      ,c.razao_social
      ,nvl(l.peso_expedido - l.peso,0)peso_quebra
      ,'DEV' tipo
      ,bo.codigo_empresa
  from orvex_ven.boletim_ocorrencia_dev bo
      ,orvex_ven.boletim_ocorrencia_dev_item boi
      ,orvex_fin.cliente c
      ,orvex_ven.item_lote_devolucao ild
      ,orvex_ven.produto pr
      ,orvex_pcp.lote_entrada l
 where bo.id_boletim_ocorrencia_dev = boi.id_boletim_ocorrencia_dev
   and ild.id_boletim_ocorrencia_dev_item = boi.id_boletim_ocorrencia_dev_item
   and c.codigo_cliente = bo.codigo_cliente
   and ild.sequencial_produto = pr.sequencial_produto
   and ild.id_item_lote_devolucao = l.id_item_lote_devolucao
   and pr.tipo_classificacao = 'CCO'
   and pr.tipo_peca is not null
   and pr.sexo in ('M','F')
   and l.data_impressa between :data_inicial and :data_final
   and bo.codigo_empresa = decode(:codigo_empresa, 0, bo.codigo_empresa, :codigo_empresa)
 ) t
group by t.codigo_produto
        ,t.descricao
        ,t.id_recepcao_produto
        ,t.codigo_entidade
        ,t.razao_social
        ,t.sexo
        ,t.data_abate
        ,t.tipo
        ,t.codigo_empresa
order by t.codigo_produto, t.codigo_entidade
) t2 order by t2.codigo_produto, t2.tipo, t2.codigo_entidade, t2.id_recepcao_produto